/*
 * Both functions take the frame off the work area to get the room left for the window's own size,
 * cap the size at that room and lower the minimum to it. fitMainWindow centres the framed window
 * on the area, while keepOnWorkArea clamps the frame's corner onto it.
 */
#include "app/shell/MainWindowPlacement.h"

#include <algorithm>

namespace tavix::app {

MainWindowFit fitMainWindow(const QRect& workArea, QSize preferred, QSize minimum, QMargins frame) {
    const QSize room(workArea.width() - frame.left() - frame.right(), workArea.height() - frame.top() - frame.bottom());
    // A frame that fills the whole work area leaves no room, so the inputs come back unchanged.
    if (room.width() <= 0 || room.height() <= 0) return {workArea.topLeft(), preferred, minimum};
    const QSize fitted = preferred.boundedTo(room);
    const QSize outer(fitted.width() + frame.left() + frame.right(), fitted.height() + frame.top() + frame.bottom());
    const QPoint corner(workArea.x() + std::max(0, (workArea.width() - outer.width()) / 2),
                        workArea.y() + std::max(0, (workArea.height() - outer.height()) / 2));
    return {corner, fitted, minimum.boundedTo(room)};
}

MainWindowFit keepOnWorkArea(const QRect& workArea, const QRect& frameGeometry, QSize size, QSize minimum,
                             QMargins frame) {
    const QSize room(workArea.width() - frame.left() - frame.right(), workArea.height() - frame.top() - frame.bottom());
    if (room.width() <= 0 || room.height() <= 0) return {frameGeometry.topLeft(), size, minimum};
    const QSize fitted = size.expandedTo(minimum).boundedTo(room);
    const QSize outer(fitted.width() + frame.left() + frame.right(), fitted.height() + frame.top() + frame.bottom());
    const auto clampTo = [](int value, int low, int high) { return std::max(low, std::min(value, high)); };
    // The corner moves only as far as needed. For example, with a work area at 0,0 of 1920x1080
    // and an outer width of 1000, an x of 1500 is clamped to 920 and an x of -50 to 0.
    const QPoint corner(clampTo(frameGeometry.x(), workArea.x(), workArea.x() + workArea.width() - outer.width()),
                        clampTo(frameGeometry.y(), workArea.y(), workArea.y() + workArea.height() - outer.height()));
    return {corner, fitted, minimum.boundedTo(room)};
}

}  // namespace tavix::app
