/*
 * Picks the screen that shares the largest pixel area with the key window, starting from the first
 * screen.
 */
#include "model/geometry/MainScreen.h"

namespace tavix {

std::optional<Screen> mainScreen(const std::vector<Screen>& screens, const std::optional<Rect>& keyWindowPixels) {
    if (screens.empty()) return std::nullopt;
    const Screen* best = &screens.front();
    double bestShare = 0;
    if (keyWindowPixels) {
        for (const Screen& screen : screens) {
            const Rect shared = intersectionOf(screen.pixelBounds, *keyWindowPixels);
            const double share = shared.width * shared.height;
            // Strictly greater keeps the earlier screen on ties. A window that overlaps no screen
            // leaves the first screen chosen.
            if (share > bestShare) {
                bestShare = share;
                best = &screen;
            }
        }
    }
    return *best;
}

}  // namespace tavix
