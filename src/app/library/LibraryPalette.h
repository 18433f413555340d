// The library page's colours, fixed for the page's life, every one opaque. Greys are sRGB (g, g, g).
// Thread: any for the C++ accessors; QML reads them through the singleton `LibraryPalette` of "Tavix.App".
#pragma once

#include <QColor>
#include <QObject>

namespace tavix::app {

class LibraryPalette : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor bg READ bg CONSTANT)
    Q_PROPERTY(QColor panel READ panel CONSTANT)
    Q_PROPERTY(QColor border READ border CONSTANT)
    Q_PROPERTY(QColor t1 READ t1 CONSTANT)
    Q_PROPERTY(QColor t2 READ t2 CONSTANT)
    Q_PROPERTY(QColor t3 READ t3 CONSTANT)
    Q_PROPERTY(QColor sky READ sky CONSTANT)
    Q_PROPERTY(QColor amber READ amber CONSTANT)
    Q_PROPERTY(QColor thumbnailBackdrop READ thumbnailBackdrop CONSTANT)
    Q_PROPERTY(QColor chip READ chip CONSTANT)

public:
    using QObject::QObject;

    static QColor bg() { return grey(0.039); }      // page and header background
    static QColor panel() { return grey(0.09); }    // card background
    static QColor border() { return grey(0.149); }  // divider, header button outlines, card outline
    static QColor t1() { return grey(0.961); }      // the save location's path, card dates
    static QColor t2() { return grey(0.639); }      // header button titles, the empty state's title
    static QColor t3() { return grey(0.451); }      // labels, counts, hints
    static QColor sky() { return QColor::fromRgbF(0.49f, 0.827f, 0.988f); }     // chips, the open card's outline
    static QColor amber() { return QColor::fromRgbF(0.988f, 0.827f, 0.302f); }  // marks, the interruption note
    static QColor thumbnailBackdrop() { return grey(0.07); }                    // behind a card's picture
    static QColor chip() { return grey(0.16); }                                 // the camera-mode chip's fill

private:
    static QColor grey(float white) { return QColor::fromRgbF(white, white, white); }
};

}  // namespace tavix::app
