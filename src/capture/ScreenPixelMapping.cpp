/*
 * Converts rectangles between root-window pixels and Qt's logical coordinates. qtScreenFor chooses
 * the screen that overlaps an area the most, and pixelRatioFor and logicalGeometry build on that
 * choice. rootPixelsOf converts the other way, using the window's own screen instead. In both
 * directions a screen's top-left corner is the same point in both spaces, and every offset from
 * that corner, along with every size, is scaled by that screen's device pixel ratio.
 */
#include "capture/ScreenPixelMapping.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cmath>

namespace tavix {
namespace {

// A screen's area in root pixels: its logical top-left is its root top-left.
Rect rootPixelsOfScreen(const QScreen& screen) {
    const QRect logical = screen.geometry();
    const double ratio = screen.devicePixelRatio();
    // The origin is kept and only the size is scaled. For example, a screen at logical (1920,0),
    // 1280×720, with ratio 1.5 covers root pixels (1920,0) to 1920×1080.
    return {double(logical.x()), double(logical.y()), logical.width() * ratio, logical.height() * ratio};
}

}  // namespace

QScreen* qtScreenFor(const Rect& rootPixels) {
    // Starting from the primary screen means an area that overlaps no screen (every share is 0 and
    // the test is strict) falls back to the primary screen.
    QScreen* best = QGuiApplication::primaryScreen();
    double bestShare = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const Rect shared = intersectionOf(rootPixelsOfScreen(*screen), rootPixels);
        // Because the comparison is strict, a tie keeps the screen that comes first in
        // QGuiApplication::screens().
        if (shared.width * shared.height > bestShare) {
            bestShare = shared.width * shared.height;
            best = screen;
        }
    }
    return best;
}

double pixelRatioFor(const Rect& rootPixels) {
    const QScreen* screen = qtScreenFor(rootPixels);
    return screen ? screen->devicePixelRatio() : 1.0;
}

QRect logicalGeometry(const Rect& rootPixels) {
    const QScreen* screen = qtScreenFor(rootPixels);
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    // Offsets from the screen origin are divided by the ratio and then rounded half away from
    // zero. For a screen at (1920,0) with ratio 2, root x 2920 becomes 1920 + 1000/2 = 2420, and a
    // width of 801 becomes lround(400.5) = 401.
    return {int(std::lround(origin.x() + (rootPixels.x - origin.x()) / ratio)),
            int(std::lround(origin.y() + (rootPixels.y - origin.y()) / ratio)),
            int(std::lround(rootPixels.width / ratio)), int(std::lround(rootPixels.height / ratio))};
}

Rect rootPixelsOf(const QRect& logical, const QWindow& window) {
    const QScreen* screen = window.screen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    // This is the inverse of logicalGeometry, but it uses the window's screen instead of the
    // most-overlapping one. A round trip therefore returns the same pixels only when those two
    // screens agree and no rounding happened.
    return {origin.x() + (logical.x() - origin.x()) * ratio, origin.y() + (logical.y() - origin.y()) * ratio,
            logical.width() * ratio, logical.height() * ratio};
}

}  // namespace tavix
