#include "app/shell/MainWindowPlacement.h"

#include <algorithm>

namespace tavix::app {

MainWindowFit fitMainWindow(const QRect& workArea, QSize preferred, QSize minimum, QMargins frame) {
    const QSize room(workArea.width() - frame.left() - frame.right(), workArea.height() - frame.top() - frame.bottom());
    if (room.width() <= 0 || room.height() <= 0) return {workArea.topLeft(), preferred, minimum};
    const QSize fitted = preferred.boundedTo(room);
    const QSize outer(fitted.width() + frame.left() + frame.right(), fitted.height() + frame.top() + frame.bottom());
    const QPoint corner(workArea.x() + std::max(0, (workArea.width() - outer.width()) / 2),
                        workArea.y() + std::max(0, (workArea.height() - outer.height()) / 2));
    return {corner, fitted, minimum.boundedTo(room)};
}

}  // namespace tavix::app
