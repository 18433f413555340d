/*
 * Makes the interface and monospaced QFonts from a size in logical pixels and one of four weights.
 * The QML-facing Fonts methods map their own enum to FontWeight and go through the same makeFont.
 * Each call reads the primary screen's logical DPI, so the 96-dpi fallback applies only while no
 * screen exists.
 */
#include "editor/look/InterfaceFont.h"

#include <QGuiApplication>
#include <QScreen>

namespace tavix::look {
namespace {

constexpr double kPointsPerInch = 72;
constexpr double kFallbackLogicalDpi = 96;  // before a screen exists, as Qt assumes

QFont makeFont(const char* family, double points, FontWeight weight) {
    QFont font(QString::fromUtf8(family));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double logicalDpi = screen ? screen->logicalDotsPerInchY() : kFallbackLogicalDpi;
    // Qt's points are typographic (1/72 in); ours are logical pixels.
    font.setPointSizeF(points * kPointsPerInch / logicalDpi);
    font.setWeight(faceWeight(weight));
    return font;
}

// Regular, and any value outside the enum, falls through to the regular weight.
FontWeight fromQml(Fonts::Weight weight) {
    switch (weight) {
        case Fonts::Medium:
            return FontWeight::medium;
        case Fonts::Semibold:
            return FontWeight::semibold;
        case Fonts::Bold:
            return FontWeight::bold;
        case Fonts::Regular:
            break;
    }
    return FontWeight::regular;
}

}  // namespace

// The family has only two faces, so the four weights fold onto Normal and Bold; the last return
// covers a value outside the enum.
QFont::Weight faceWeight(FontWeight weight) {
    switch (weight) {
        case FontWeight::regular:
        case FontWeight::medium:
            return QFont::Normal;
        case FontWeight::semibold:
        case FontWeight::bold:
            return QFont::Bold;
    }
    return QFont::Normal;
}

QFont interfaceFont(double points, FontWeight weight) { return makeFont(kInterfaceFamily, points, weight); }
QFont monospacedFont(double points, FontWeight weight) { return makeFont(kMonospacedFamily, points, weight); }

QFont Fonts::font(double points, Weight weight) { return interfaceFont(points, fromQml(weight)); }
QFont Fonts::mono(double points, Weight weight) { return monospacedFont(points, fromQml(weight)); }

// Same font as font() with extra letter spacing; a tracking of 0 gives the same spacing as font().
QFont Fonts::tracked(double points, Weight weight, double tracking) {
    QFont font = interfaceFont(points, fromQml(weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);  // in pixels, which are our points
    return font;
}

}  // namespace tavix::look
