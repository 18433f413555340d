// Where the main window opens and how large: centred on the work area of its screen at its preferred size,
// or, where the work area is smaller (a high scale on a small monitor), as large as the work area holds with
// its frame, the minimum lowered to match; its top-left part (the title bar and the tabs) always on the work
// area. And where a shown window goes to stand wholly on a monitor. Logical pixels throughout; `frame` is the
// window manager's frame around the window (none before it has framed the window, or without a window manager).
// Thread: any. Pure.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace tavix::app {

struct MainWindowFit {
    QPoint framePosition;  // the frame's top-left corner (the window's own without a frame)
    QSize size;            // the window's, without its frame
    QSize minimum;
    bool operator==(const MainWindowFit&) const = default;
};

MainWindowFit fitMainWindow(const QRect& workArea, QSize preferred, QSize minimum, QMargins frame);

// Where a shown window goes so that it stands wholly on `workArea` (that of the monitor chosen for it): at
// `size` where that fits with its frame, else as large as the work area holds (the minimum lowered to match);
// moved no further than that takes, so a window already on the work area stays where it is. `frameGeometry`
// is where its frame stands now (it may be off every monitor).
MainWindowFit keepOnWorkArea(const QRect& workArea, const QRect& frameGeometry, QSize size, QSize minimum,
                             QMargins frame);

}  // namespace tavix::app
