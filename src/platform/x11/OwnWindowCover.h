// Leaves Tavix's own windows out of grabs of the screen: in every grabbed picture the areas of our
// mapped top-level windows are painted over with what the screen would show without them: the Composite
// pixmaps of the other windows there in stacking order, those beneath ours and those stacked above them
// (redirected automatically, so the desktop looks the same), on the root's wallpaper (_XROOTPMAP_ID, the one
// it has now) or, without one, on the still of the desktop from before our panels stood there
// (DesktopStill.h: a compositor paints that desktop itself; the still holds the desktop's own pixels only,
// never another window's), else black. Only those areas are recomposed, so the cost follows the size of our
// windows, not the screen's. Under a compositing manager the areas reach kCompositorShadowReach beyond our
// windows, over the shadow it may draw around them. Changes inside our windows are not changes of the
// picture; changes of the other windows there, and a new wallpaper, are. Thread: the grab thread of the
// screen grabber that made it. Owns: the pixmap names, damage objects and redirections of the other windows
// there, a scratch pixmap, a pixmap of the desktop still and one shared image the size of the largest
// covered area. Borrows the connection and the list of our windows, which outlive it.
#pragma once

#include "model/Geometry.h"
#include "model/geometry/OwnWindows.h"
#include "platform/x11/ShmImagePool.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace tavix::x11 {

class OwnWindowCover {
public:
    static constexpr double kCompositorShadowReach = 24;  // root pixels
    // `grabArea`: the grabbed part of the root, in root pixels.
    OwnWindowCover(xcb_connection_t* connection, const xcb_screen_t* screen, const OwnWindows& ownWindows,
                   Rect grabArea);
    ~OwnWindowCover();
    OwnWindowCover(const OwnWindowCover&) = delete;
    OwnWindowCover& operator=(const OwnWindowCover&) = delete;

    // Watches the root's children (maps, moves, restacking) and finds our windows now.
    void start();
    // Takes an event about the root's children or its properties; whether it may have changed the picture
    // (our windows and what lies beneath them are looked for again before the next paint).
    bool handleStructureEvent(const xcb_generic_event_t* event);
    // Whether a change the root reported lies wholly inside one of our windows.
    bool hides(const xcb_rectangle_t& rootRect) const;
    // Whether a damage event of another window there (beneath ours or above) reaches a covered area.
    bool beneathChanged(const xcb_damage_notify_event_t& event) const;

    // Paints the covered areas of an image of the grab area (32-bit pixels, `stride` bytes a row).
    void paint(uint8_t* pixels, int stride);

private:
    struct Layer {
        xcb_window_t window;
        xcb_pixmap_t pixmap;  // named at the last look
        int x, y;             // the window's outer top-left corner, root pixels
    };
    struct Covered {
        Rect ownWindow;             // our window's outer area, root pixels
        Rect area;                  // the part of it inside the grab area
        std::vector<Layer> layers;  // the other windows there, bottom to top
    };

    void lookAgain();
    void forgetLayers();
    void watchBeneath(xcb_window_t window);
    bool ensureScratch(int width, int height);

    xcb_connection_t* connection_;
    const xcb_screen_t* screen_;
    const OwnWindows& ownWindows_;
    const Rect grabArea_;
    xcb_atom_t rootPixmapAtom_ = XCB_ATOM_NONE;
    double reach_ = 0;  // how far beyond our windows the areas reach
    xcb_gcontext_t gc_ = XCB_NONE;
    bool stale_ = true;                    // our windows' places and what lies beneath are looked for again
    bool oursStale_ = true;                // which windows are ours is asked again
    double oursReadAt_ = 0;                // host seconds
    std::set<xcb_window_t> ourTopLevels_;  // the root's children that hold our windows
    std::vector<Covered> covered_;
    xcb_pixmap_t wallpaper_ = XCB_NONE;                    // the root's, not ours
    std::map<xcb_window_t, xcb_damage_damage_t> watched_;  // redirected windows beneath ours
    // The desktop still, uploaded once per still kept.
    void uploadStill();
    xcb_pixmap_t still_ = XCB_NONE;
    int stillWidth_ = 0, stillHeight_ = 0;
    uint64_t stillSerial_ = 0;
    xcb_pixmap_t scratch_ = XCB_NONE;
    int scratchWidth_ = 0, scratchHeight_ = 0;
    std::shared_ptr<ShmImagePool> staging_;  // one image, at least the scratch's size
};

}  // namespace tavix::x11
