// What the desktop showed where Tavix's floating panels stand, from before they stood there: a still of the
// whole root window that the panels' owner keeps (taken just before a panel is shown and again after one has
// moved; the screen grabs take it again when the wallpaper goes and a compositor paints its own background)
// and the screen grabs read to paint over our windows where neither another window nor a root wallpaper lies
// beneath them. There the desktop is painted by a compositor (its background, its own
// wallpaper), and nothing beneath a shown panel can be read back: a still from before is the one true picture.
// It holds the desktop's own pixels only: where other windows stood when it was taken, the desktop around
// them (those windows may be gone when the still is painted).
// Thread: any. The still is handed over whole under a lock; the image is shared read-only.
#pragma once

#include <QImage>
#include <cstdint>
#include <optional>

namespace tavix::x11 {

struct DesktopStill {
    QImage pixels;        // the root window from its origin, as the server stores 24-bit depth (RGB32)
    uint64_t serial = 0;  // grows with every still kept
};

// Keeps `pixels` as the still; a null image withdraws it.
void keepDesktopStill(QImage pixels);
// The still kept now, if any.
std::optional<DesktopStill> desktopStill();

}  // namespace tavix::x11
