// The interface's colour tokens: one fixed dark palette for every page, panel and floating panel.
// Greys are sRGB (g, g, g); the hues are sRGB triples; every token is opaque and never changes. A view may
// derive a colour from a token (a token at some opacity) but never changes one.
// Thread: any for the C++ accessors; QML reads the tokens through the singleton `Palette` of "Tavix.Look",
// imported with a qualifier (Qt Quick has a `Palette` type of its own): `Look.Palette.accent`.
#pragma once

#include <QColor>
#include <QObject>

namespace tavix::look {

class Palette : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor text1 READ text1 CONSTANT)
    Q_PROPERTY(QColor text2 READ text2 CONSTANT)
    Q_PROPERTY(QColor text3 READ text3 CONSTANT)
    Q_PROPERTY(QColor text4 READ text4 CONSTANT)
    Q_PROPERTY(QColor text5 READ text5 CONSTANT)
    Q_PROPERTY(QColor well READ well CONSTANT)
    Q_PROPERTY(QColor panel READ panel CONSTANT)
    Q_PROPERTY(QColor card READ card CONSTANT)
    Q_PROPERTY(QColor hoverFill READ hoverFill CONSTANT)
    Q_PROPERTY(QColor chip READ chip CONSTANT)
    Q_PROPERTY(QColor line READ line CONSTANT)
    Q_PROPERTY(QColor lineHover READ lineHover CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor warn READ warn CONSTANT)
    Q_PROPERTY(QColor danger READ danger CONSTANT)

public:
    using QObject::QObject;

    static QColor text1() { return grey(0.96); }      // primary text: open category titles, bright labels
    static QColor text2() { return grey(0.72); }      // secondary text: closed category titles, section headers
    static QColor text3() { return grey(0.52); }      // row labels, icons, footnotes
    static QColor text4() { return grey(0.36); }      // subtitles, hints, units
    static QColor text5() { return grey(0.28); }      // faintest text and glyphs (disabled buttons, chevrons)
    static QColor well() { return grey(0.039); }      // dark inset behind the preview drawings of tiles
    static QColor panel() { return grey(0.062); }     // background of the inspector column
    static QColor card() { return grey(0.1); }        // resting fill of cards and tabs
    static QColor hoverFill() { return grey(0.11); }  // fill under the pointer (rows, cards)
    static QColor chip() { return grey(0.155); }      // fill of an unselected option chip
    static QColor line() { return grey(0.149); }      // hairline borders and dividers (0.006 below chip, exactly)
    static QColor lineHover() { return grey(0.22); }  // border of a card under the pointer
    static QColor accent() { return QColor::fromRgbF(0.49f, 0.827f, 0.988f); }  // sky blue: selection, values
    static QColor warn() { return QColor::fromRgbF(0.988f, 0.827f, 0.302f); }   // amber: warnings and notices
    static QColor danger() { return QColor::fromRgbF(0.9f, 0.35f, 0.35f); }     // red: recording, destructive

private:
    static QColor grey(float white) { return QColor::fromRgbF(white, white, white); }
};

}  // namespace tavix::look
