// The one font set of the whole interface: Noto Sans CJK SC, and Noto Sans Mono CJK SC where a view asks
// for monospaced digits (both from fonts-noto-cjk). The package carries two weights, so the interface's
// medium becomes Regular and its semibold Bold. Sizes are given in points, and a point is one logical pixel
// (device-independent), whatever the screen's DPI.
// Thread: main thread (needs the QGuiApplication for the screen's logical DPI). QML reaches the same fonts
// through the singleton `Fonts` of "Tavix.Look": `font: Look.Fonts.font(12, Look.Fonts.Semibold)`.
#pragma once

#include <QFont>
#include <QObject>
#include <QString>

namespace tavix::look {

inline constexpr char kInterfaceFamily[] = "Noto Sans CJK SC";
inline constexpr char kMonospacedFamily[] = "Noto Sans Mono CJK SC";
inline constexpr double kBodyPoints = 13;  // the size of text that names none

enum class FontWeight { regular, medium, semibold, bold };

// The face weight a requested weight is drawn with: medium → Regular, semibold → Bold.
QFont::Weight faceWeight(FontWeight weight);
QFont interfaceFont(double points, FontWeight weight = FontWeight::regular);
QFont monospacedFont(double points, FontWeight weight = FontWeight::regular);

class Fonts : public QObject {
    Q_OBJECT

public:
    enum Weight { Regular, Medium, Semibold, Bold };
    Q_ENUM(Weight)

    using QObject::QObject;

    Q_INVOKABLE static QFont font(double points, tavix::look::Fonts::Weight weight = Regular);
    Q_INVOKABLE static QFont mono(double points, tavix::look::Fonts::Weight weight = Regular);
    // The interface font with `tracking` points of extra space after every letter (small titles).
    Q_INVOKABLE static QFont tracked(double points, tavix::look::Fonts::Weight weight, double tracking);
};

}  // namespace tavix::look
