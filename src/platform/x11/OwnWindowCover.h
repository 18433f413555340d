// Leaves Tavix's own windows out of grabs of the screen: in every grabbed picture the areas of our
// mapped top-level windows are painted over with what the screen would show without them: the Composite
// pixmaps of the other windows there in stacking order, those beneath ours and those stacked above them
// (redirected automatically, so the desktop looks the same), each composited as the screen shows it
// (XRender with the window's own picture format: a 32-bit ARGB window over what lies beneath it under a
// compositing manager, as it stands without one), on the desktop beneath: without a compositing manager the
// root's own background, read beneath our windows through a RootBackgroundWindow at each of their places
// (whatever the wallpaper properties say); under one, or on a root without a background, the root's wallpaper
// (_XROOTPMAP_ID, the one it has now, tiled) or, without one, the still of the desktop from before our panels
// stood there (DesktopStill.h: a compositor paints that desktop itself; the still holds the desktop's own pixels
// only, never another window's), else black. When the wallpaper goes away under a compositing manager, which
// then paints its own background, the still is taken again from the screen as it is (kDesktopRetakeWaits later),
// our windows' places filled from the desktop around them. Only those areas are recomposed, so the cost
// follows the size of our windows, not the screen's. Under a compositing manager the areas reach
// kCompositorShadowReach beyond our windows, over the shadow it may draw around them. Changes inside our
// windows are not changes of the picture; changes of the other windows there, and a new wallpaper, are.
// Thread: the grab thread of the screen grabber that made it. Owns: the pixmap names, pictures, damage
// objects and redirections of the other windows there, the root background windows, a scratch pixmap, a
// pixmap of the desktop still and one shared image the size of the largest covered area. Borrows the
// connection and the list of our windows, which outlive it.
#pragma once

#include "model/Geometry.h"
#include "model/geometry/OwnWindows.h"
#include "platform/x11/RenderFormats.h"
#include "platform/x11/RootBackgroundWindow.h"
#include "platform/x11/ShmImagePool.h"

#include <xcb/damage.h>
#include <xcb/render.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace tavix::x11 {

class OwnWindowCover {
public:
    static constexpr double kCompositorShadowReach = 24;  // root pixels
    // When the desktop is taken again after the wallpaper went: soon after a compositing manager painted its
    // own background, and again once a busy one surely has (seconds after).
    static constexpr double kDesktopRetakeWaits[] = {0.05, 0.3};
    // `grabArea`: the grabbed part of the root, in root pixels.
    OwnWindowCover(xcb_connection_t* connection, const xcb_screen_t* screen, const OwnWindows& ownWindows,
                   Rect grabArea);
    ~OwnWindowCover();
    OwnWindowCover(const OwnWindowCover&) = delete;
    OwnWindowCover& operator=(const OwnWindowCover&) = delete;

    // Watches the root's children (maps, moves, restacking) and finds our windows now. False (logged) when the
    // server cannot composite windows (no Render extension).
    bool start();
    // Takes an event about the root's children or its properties; whether it may have changed the picture
    // (our windows and what lies beneath them are looked for again before the next paint).
    bool handleStructureEvent(const xcb_generic_event_t* event);
    // Whether a change the root reported lies wholly inside one of our windows.
    bool hides(const xcb_rectangle_t& rootRect) const;
    // Whether a damage event of another window there (beneath ours or above) reaches a covered area.
    bool beneathChanged(const xcb_damage_notify_event_t& event) const;
    // Whether the desktop beneath our windows is to be taken again now: the picture changed.
    bool desktopRetakeDue() const;

    // Paints the covered areas of an image of the grab area (32-bit pixels, `stride` bytes a row).
    void paint(uint8_t* pixels, int stride);

private:
    struct Layer {
        xcb_window_t window;
        xcb_pixmap_t pixmap;           // named at the last look
        xcb_render_picture_t picture;  // of the pixmap, in the window's own format
        uint8_t op;                    // how the screen shows it: Over with alpha under a compositor, else Src
        Rect outer;                    // the window with its border, root pixels
    };
    struct Covered {
        Rect ownWindow;             // our window's outer area, root pixels
        Rect area;                  // the part of it inside the grab area
        std::vector<Layer> layers;  // the other windows there, bottom to top
    };

    void lookAgain();
    // Our windows' places now and the other windows there (covered_).
    void findCovered();
    // Without a compositing manager: a root background window at each covered area, none beyond them.
    void placeRootBackgrounds();
    bool isRootBackground(xcb_window_t window) const;
    void forgetLayers();
    void watchBeneath(xcb_window_t window);
    // The root's wallpaper pixmap now, with a picture of it that tiles; none without one.
    void findWallpaper();
    bool ensureScratch(int width, int height);
    // The still of the desktop taken again from the screen as it is now (keepDesktopStill).
    void retakeDesktop();

    xcb_connection_t* connection_;
    const xcb_screen_t* screen_;
    const OwnWindows& ownWindows_;
    const Rect grabArea_;
    std::optional<RenderFormats> formats_;
    xcb_atom_t rootPixmapAtom_ = XCB_ATOM_NONE;
    bool compositor_ = false;             // a compositing manager runs
    double reach_ = 0;                    // how far beyond our windows the areas reach
    std::vector<double> desktopRetakes_;  // host seconds, soonest first
    xcb_gcontext_t gc_ = XCB_NONE;
    bool stale_ = true;                    // our windows' places and what lies beneath are looked for again
    bool oursStale_ = true;                // which windows are ours is asked again
    double oursReadAt_ = 0;                // host seconds
    std::set<xcb_window_t> ourTopLevels_;  // the root's children that hold our windows
    std::vector<Covered> covered_;
    std::vector<std::unique_ptr<RootBackgroundWindow>> rootBackgrounds_;  // by covered_'s index
    xcb_render_picture_t wallpaper_ = XCB_NONE;                           // of the root's pixmap, which is not ours
    std::map<xcb_window_t, xcb_damage_damage_t> watched_;                 // redirected windows beneath ours
    // The desktop still, uploaded once per still kept.
    void uploadStill();
    xcb_pixmap_t still_ = XCB_NONE;
    xcb_render_picture_t stillPicture_ = XCB_NONE;
    int stillWidth_ = 0, stillHeight_ = 0;
    uint64_t stillSerial_ = 0;
    xcb_pixmap_t scratch_ = XCB_NONE;
    xcb_render_picture_t scratchPicture_ = XCB_NONE;
    int scratchWidth_ = 0, scratchHeight_ = 0;
    std::shared_ptr<ShmImagePool> staging_;  // one image, at least the scratch's size
};

}  // namespace tavix::x11
