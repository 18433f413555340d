// What the geometry operations ask of the desktop: its monitors, its scale and its windows, reported in
// the display server's own terms (pixels of the root window, origin top left, y down). The model turns
// them into screens and frames in points (ScreenSpaces.h). The application injects the X11
// implementation; tests inject a simulated desktop.
// Thread: implementations answer from any thread (the event recorder asks from its own queue).
#pragma once

#include "model/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavix {

struct DesktopMonitor {
    Rect pixels;                        // root-window pixels
    std::optional<uint32_t> displayID;  // its ID (the X11 desktop names every monitor); nothing: unnamed
    bool isPrimary = false;
    bool operator==(const DesktopMonitor&) const = default;
};

struct DesktopLayout {
    std::vector<DesktopMonitor> monitors;  // in the display server's order
    double backingScale = 1.0;             // pixels per point, one value for every monitor
    bool operator==(const DesktopLayout&) const = default;
};

// A visible top-level window that is not part of the desktop itself.
struct DesktopWindow {
    uint32_t id = 0;
    std::string title;                   // empty when the window has none; valid UTF-8, untrusted
    std::optional<std::string> appName;  // the owning application's name; nothing when it has none
    std::optional<int32_t> pid;          // the owning process, when the window says
    Rect pixels;                         // root-window pixels
    bool operator==(const DesktopWindow&) const = default;
};

// What a watch of the desktop's windows tells, on a thread of the watch's own (or, for a window gone already, in
// follow itself).
struct WindowChanges {
    // A window may have opened, closed, shown or hidden: the window list may read differently now.
    std::function<void()> listChanged;
    // The followed window was destroyed. Told once, before its ID can name a window another program makes.
    std::function<void(uint32_t windowID)> closed;
};

// A watch of the desktop's windows. Dropping it stops it: no call is running or made once it is gone.
class WindowWatch {
public:
    virtual ~WindowWatch() = default;
    // Tells `closed` for this window from now on (at once when there is no such window any more), and no longer for
    // the one followed before; nothing: none. Any thread.
    virtual void follow(std::optional<uint32_t> windowID) = 0;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // The monitors and the backing scale now; no monitors when none can be read.
    virtual DesktopLayout layout() const = 0;

    // The area of one window now, or nothing when there is no such window.
    virtual std::optional<Rect> windowPixels(uint32_t windowID) const = 0;

    // The visible top-level windows, front to back; nothing when the list cannot be read.
    virtual std::optional<std::vector<DesktopWindow>> windows() const = 0;

    // Starts watching the windows; nothing where the desktop cannot tell of their changes.
    virtual std::unique_ptr<WindowWatch> watchWindows(WindowChanges changes) const {
        (void)changes;
        return nullptr;
    }
};

}  // namespace tavix
