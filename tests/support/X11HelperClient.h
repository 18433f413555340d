// A second client on a test display that plays the other programs: it maps windows with titles,
// classes and process IDs, paints into them, sets root properties, acts as a window
// manager, lays out (or switches off) RandR monitors and holds hot keys of its own.
// Thread: the test's. Owns its connection; windows it made go away with it.
#pragma once

#include "model/Geometry.h"
#include "platform/x11/XConnection.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavix::testing {

class X11HelperClient {
public:
    explicit X11HelperClient(const std::string& display);

    struct NewWindow {
        Rect pixels;                           // relative to the parent
        std::optional<std::string> netWmName;  // UTF8_STRING
        std::optional<std::string> wmName;     // STRING (Latin-1)
        std::optional<std::string> className;  // WM_CLASS class, with instance "helper"
        std::optional<uint32_t> pid;           // _NET_WM_PID
        bool overrideRedirect = false;
        bool mapped = true;
        std::optional<uint32_t> backgroundPixel;  // 0xRRGGBB the server paints the window with (0xAARRGGBB: argb)
        // A 32-bit TrueColor window with alpha, as browsers, terminals and toolkits make under a compositor.
        bool argb = false;
        xcb_window_t parent = XCB_WINDOW_NONE;  // the root when none

        static NewWindow of(Rect pixels, std::optional<std::string> netWmName, std::optional<std::string> className,
                            std::optional<uint32_t> pid = std::nullopt) {
            NewWindow window;
            window.pixels = pixels;
            window.netWmName = std::move(netWmName);
            window.className = std::move(className);
            window.pid = pid;
            return window;
        }
    };

    xcb_window_t createWindow(const NewWindow& wanted);
    void map(xcb_window_t window);
    void move(xcb_window_t window, int x, int y);
    // Asks for a new size of a window, as a pointer drag on its frame or another program does (under a window
    // manager the request goes to it).
    void resize(xcb_window_t window, int widthPx, int heightPx);
    // Asks the window manager to maximize a client window or to restore it (_NET_WM_STATE), as the title bar's
    // button does.
    void setMaximized(xcb_window_t window, bool maximized);
    // Asks for the window on top of its siblings (a window manager may have stacked a new window beneath the
    // focused one).
    void raise(xcb_window_t window);
    void destroy(xcb_window_t window);

    // Gives the root window a plain background of 0xRRGGBB (no wallpaper pixmap, no wallpaper properties) and
    // repaints it.
    void setRootBackground(uint32_t rgb);
    // Gives the root a wallpaper as a desktop's wallpaper setter does: a new pixmap of the screen's size in
    // 0xRRGGBB, the root's background and _XROOTPMAP_ID; repaints it. The pixmaps last as long as this client.
    void setRootPixmap(uint32_t rgb);
    // Gives the root a patterned wallpaper as `hsetroot -tile` does: a tile of kPatternTile pixels square in
    // squares of kPatternSquare pixels, `first` where (x / square + y / square) is even, else `second`, as the
    // root's background and in _XROOTPMAP_ID and ESETROOT_PMAP_ID; repaints it.
    static constexpr int kPatternTile = 64;
    static constexpr int kPatternSquare = 8;
    void setRootPattern(uint32_t first, uint32_t second);
    // The pattern's colour at a root pixel.
    static uint32_t patternAt(int x, int y, uint32_t first, uint32_t second);
    // Gives the root a plain background of 0xRRGGBB as `xsetroot -solid` does, and repaints it: the wallpaper
    // properties stay as they were, naming a pixmap the root no longer shows.
    void paintRootSolid(uint32_t rgb);
    // Removes the wallpaper properties as `xprop -root -remove` does (_XROOTPMAP_ID, ESETROOT_PMAP_ID); the
    // root keeps its background.
    void removeWallpaperProperties();
    // Fills a rectangle of the window (pixels relative to it) with 0xRRGGBB.
    void fill(xcb_window_t window, Rect pixels, uint32_t rgb);

    void setAtoms(xcb_window_t window, const std::string& property, const std::vector<std::string>& atomNames);
    void setCardinals(xcb_window_t window, const std::string& property, const std::vector<uint32_t>& values);
    void setWindows(xcb_window_t window, const std::string& property, const std::vector<xcb_window_t>& windows);
    void setString(xcb_window_t window, xcb_atom_t property, std::string_view bytes);

    // Claims to be an EWMH window manager (a check window naming itself) whose clients are `stacking`,
    // bottom to top.
    void actAsWindowManager(const std::vector<xcb_window_t>& stacking);

    // Replaces the monitor named `name` (or adds it); `outputs` may be empty.
    void setMonitor(const std::string& name, bool primary, Rect pixels, const std::vector<uint32_t>& outputs);
    // Removes the monitor named `name`; a monitor the server made for an output comes back once no other
    // monitor holds that output.
    void deleteMonitor(const std::string& name);
    // The XID of the display's first RandR output.
    uint32_t firstOutput();
    // Switches every CRTC off, as when the only monitor is unplugged: the monitor list becomes empty.
    void switchMonitorsOff();

    // Makes the pointer left-handed: physical button 1 acts as 3 and 3 as 1.
    void swapLeftAndRightButtons();
    // Holds a key combination (an X key code and modifier mask) as another program's hot key: a passive
    // grab on the root. False when the server refuses it (someone else holds it).
    bool grabKey(uint8_t xKeycode, uint16_t modifiers);
    // The key presses of its own hot keys that reached it since the last call.
    int takeKeyPresses();
    // The modifier and lock bits the server's keyboard has now (the core state mask).
    uint16_t modifierState();

    // Waits until the server has handled every request sent so far.
    void sync();

    // A window on screen as another program sees it.
    struct MappedWindow {
        xcb_window_t id = 0;
        std::string name;                         // WM_NAME
        int x = 0, y = 0, width = 0, height = 0;  // root pixels
    };
    // The viewable children of the root, bottom to top; a window manager's frame stands for the client window
    // it holds (its name, its area).
    std::vector<MappedWindow> mappedWindows();
    // What the screen shows in a rectangle of root pixels, row by row as 0xRRGGBB (a 24- or 32-bit display).
    std::vector<uint32_t> screenPixels(int x, int y, int width, int height);

    xcb_window_t root() const { return connection_->root(); }
    xcb_connection_t* get() const { return connection_->get(); }

private:
    std::unique_ptr<x11::XConnection> connection_;
    xcb_gcontext_t gc_ = 0;  // made on the first fill
};

}  // namespace tavix::testing
