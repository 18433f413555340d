// The edit page's own colours, which the page hands to its bars and panels (they sit close to the shared
// palette's greys but are values of their own), and the values the page builds its timeline with.
// Greys are sRGB (g, g, g); every colour is opaque.
// Thread: any for the C++ accessors; QML reads them through the singletons `EditorLook` and `TimelineLook` of
// "Tavix.Editor".
#pragma once

#include <QColor>
#include <QObject>

namespace tavix {

class EditorPageLook : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor bg READ bg CONSTANT)
    Q_PROPERTY(QColor stage READ stage CONSTANT)
    Q_PROPERTY(QColor border READ border CONSTANT)
    Q_PROPERTY(QColor t1 READ t1 CONSTANT)
    Q_PROPERTY(QColor t2 READ t2 CONSTANT)
    Q_PROPERTY(QColor t3 READ t3 CONSTANT)
    Q_PROPERTY(QColor amber READ amber CONSTANT)
    Q_PROPERTY(QColor sky READ sky CONSTANT)
    Q_PROPERTY(QColor errorText READ errorText CONSTANT)
    Q_PROPERTY(QColor emerald READ emerald CONSTANT)
    Q_PROPERTY(QColor rose READ rose CONSTANT)
    Q_PROPERTY(QColor exportButton READ exportButton CONSTANT)
    Q_PROPERTY(QColor progressTrack READ progressTrack CONSTANT)

public:
    using QObject::QObject;

    static QColor bg() { return QColor::fromRgbF(0.039f, 0.039f, 0.039f); }     // page, header and transport bars
    static QColor stage() { return QColor::fromRgbF(0.078f, 0.078f, 0.078f); }  // behind the preview
    static QColor border() { return grey(0.149f); }                             // dividers, hairlines, outlines
    static QColor t1() { return grey(0.961f); }                                 // primary text
    static QColor t2() { return grey(0.639f); }                                 // secondary text
    static QColor t3() { return grey(0.451f); }                                 // hints and chevrons
    static QColor amber() { return QColor::fromRgbF(0.988f, 0.827f, 0.302f); }  // warm accent
    static QColor sky() { return QColor::fromRgbF(0.49f, 0.827f, 0.988f); }     // cool accent
    // Load errors on the stage: a pink that reads on the dark stage (shown at opacity 0.8).
    static QColor errorText() { return QColor::fromRgbF(1.0f, 0.216f, 0.373f); }
    // The export panel's: the progress fill and a finished export's title; the cancel button and a failed
    // export's title; the export button's fill (its label is black); the progress bar's track.
    static QColor emerald() { return QColor::fromRgbF(0.43f, 0.906f, 0.718f); }
    static QColor rose() { return QColor::fromRgbF(0.99f, 0.64f, 0.69f); }
    static QColor exportButton() { return grey(0.94f); }
    static QColor progressTrack() { return grey(0.16f); }

private:
    static QColor grey(float white) { return QColor::fromRgbF(white, white, white); }
};

class TimelineLook : public QObject {
    Q_OBJECT
    Q_PROPERTY(double headWidth READ headWidth CONSTANT)
    Q_PROPERTY(double rulerH READ rulerH CONSTANT)
    Q_PROPERTY(double markerH READ markerH CONSTANT)
    Q_PROPERTY(double videoH READ videoH CONSTANT)
    Q_PROPERTY(double zoomH READ zoomH CONSTANT)
    Q_PROPERTY(QColor bg READ bg CONSTANT)
    Q_PROPERTY(QColor slot READ slot CONSTANT)
    Q_PROPERTY(QColor border READ border CONSTANT)
    Q_PROPERTY(QColor t1 READ t1 CONSTANT)
    Q_PROPERTY(QColor t2 READ t2 CONSTANT)
    Q_PROPERTY(QColor t3 READ t3 CONSTANT)
    Q_PROPERTY(QColor amber READ amber CONSTANT)
    Q_PROPERTY(QColor sky READ sky CONSTANT)
    Q_PROPERTY(QColor rose READ rose CONSTANT)
    Q_PROPERTY(double handleVisual READ handleVisual CONSTANT)
    Q_PROPERTY(double handleHit READ handleHit CONSTANT)

public:
    using QObject::QObject;

    // Points.
    static double headWidth() { return 76; }  // the lane titles' column
    static double rulerH() { return 20; }
    static double markerH() { return 26; }
    static double videoH() { return 44; }
    static double zoomH() { return 34; }
    static double handleVisual() { return 5; }  // drawn width of a trim handle
    static double handleHit() { return 12; }    // its hit width
    static QColor bg() { return QColor::fromRgbF(0.051f, 0.051f, 0.051f); }
    static QColor slot() { return QColor::fromRgbF(0.078f, 0.078f, 0.078f); }
    static QColor border() { return EditorPageLook::border(); }
    static QColor t1() { return EditorPageLook::t1(); }
    static QColor t2() { return EditorPageLook::t2(); }
    static QColor t3() { return EditorPageLook::t3(); }
    static QColor amber() { return EditorPageLook::amber(); }
    static QColor sky() { return EditorPageLook::sky(); }
    static QColor rose() { return EditorPageLook::rose(); }
};

}  // namespace tavix
