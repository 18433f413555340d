// Keeps the still of the desktop that the screen grabs paint where our floating panels stand and nothing else
// lies beneath them (x11::keepDesktopStill): the whole screen taken just before a panel is shown, and taken
// again after a panel has moved. Only what the desktop itself showed is kept: the places of the windows on the
// screen at that moment (other programs' and ours, with kShadowMargin around) are filled from the desktop
// around them (keepDesktopOnly), since such a window may be gone, or moved away, by the time a recording shows
// that place. A new take keeps the pixels of the still kept so far (x11::desktopStill: this one's last take, or
// the screen grabs' own, taken when the desktop a compositor paints changed) where a panel stands now or stood
// at the last take (plus kShadowMargin around), so every part of the still shows the desktop from a moment
// when no panel covered it.
// Thread: main thread (reads the screen through Qt's connection).
#pragma once

#include "model/Geometry.h"

#include <vector>

namespace tavix {

class PanelBackdrop {
public:
    static constexpr double kShadowMargin = 24;  // root pixels: a window's frame edge and a compositor's shadow

    // Takes the still again; `panels`: where the panels stand now, root pixels.
    void retake(const std::vector<Rect>& panels);
    // Withdraws the still (no panel is shown).
    void forget();

private:
    std::vector<Rect> lastPanels_;
};

}  // namespace tavix
