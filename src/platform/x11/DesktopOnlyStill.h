// Keeps of a still of the screen only what the desktop itself showed. The pixels inside `notDesktop` (the
// windows on the screen when it was taken, with the shadow a compositor draws around them) are replaced by
// the nearest desktop pixel of their row, or, in rows that windows cover from end to end, by the nearest
// such row: a plain desktop colour comes out whole, and no window's picture is left. A still without any
// desktop pixel becomes black.
// Thread: any. Pure function on the image (32-bit pixels).
#pragma once

#include <QImage>
#include <QRect>
#include <vector>

namespace tavix::x11 {

void keepDesktopOnly(QImage& still, const std::vector<QRect>& notDesktop);

}  // namespace tavix::x11
