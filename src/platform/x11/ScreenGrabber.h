// Grabs one area of the X screen, or one window, at a steady rate, on a connection and a thread of
// its own. Every tick (on absolute deadlines) either grabs a complete frame through MIT-SHM, when
// XDamage reported a change since the last grab (the first tick always grabs), or hands out an idle
// frame without grabbing. The pointer is never in a grab: the server leaves it out of GetImage.
// An area of the screen leaves Tavix's own windows out (OwnWindowCover); a window is grabbed whole
// from its Composite pixmap and fitted into the size fixed at the start (WindowPicture), and gives
// idle frames while it is unmapped.
// The stream stops by itself, and says why, when the watched monitor goes away (also while the screen keeps its
// size: "录制的显示器已断开连接") or stands at another size or place (under its name or at its output:
// monitorChangeReason), the window is destroyed, a grab of the screen fails or the connection to the server is lost.
// A monitor that goes is given kMonitorReturnSeconds to come back, as display tools set one up anew by removing it and
// adding it again: back where it was, the stream goes on; back elsewhere or at another size, it has changed; else it
// went. Meanwhile nothing is grabbed (idle frames), and a stop ends the stream as gone.
// Thread: connect, layout, start and stop from one controlling thread (not the grab thread); frames
// and the stop reason are handed over on the grab thread ("tavix.grab"), one at a time.
// Owns: its X connection, the grab thread and ShmImagePool::kCapacity shared images; an image handed
// out stays valid while a frame holds it, even after the grabber is gone. When every image is held,
// a tick grabs nothing, hands out a missed frame and the change waits for the next tick.
#pragma once

#include "model/geometry/OwnWindows.h"
#include "model/geometry/WindowSystem.h"
#include "platform/x11/ScreenFrame.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tavix::x11 {

class ScreenGrabber {
public:
    // Pixels of the root window, origin top left.
    struct Area {
        int x = 0;
        int y = 0;
        int width = 0;   // > 0
        int height = 0;  // > 0
        bool operator==(const Area&) const = default;
    };
    // A window to grab instead of an area: its picture goes into frames of the area's size.
    struct WindowSource {
        uint32_t windowID = 0;
        Size bufferPoints;          // the frames' size in points: the window's at the start
        double pixelsPerPoint = 1;  // the backing scale
    };
    struct StreamSettings {
        Area area;                          // must lie inside the root window; for a window only its size counts
        std::optional<uint32_t> displayID;  // the monitor whose removal ends the stream; nothing: none
        // Where that monitor stands, in root pixels: the stream also ends when the monitor of that ID stands
        // elsewhere or at another size. Nothing: wherever it stands.
        std::optional<Area> monitorArea;
        int fps = 60;                     // ticks per second, > 0
        std::optional<Rect> contentRect;  // copied into every frame of an area; a window's is its fit now
        std::optional<WindowSource> window;
        // The windows left out of an area's pictures; nothing: this process's (ProcessWindows). It must
        // outlive the stream.
        const OwnWindows* ownWindows = nullptr;
    };
    // How long a monitor that went away may take to come back before it counts as gone.
    static constexpr double kMonitorReturnSeconds = 0.5;
    using FrameHandler = std::function<void(ScreenFrame frame)>;
    using StopHandler = std::function<void(const std::string& reason)>;  // reason: Chinese, for the user

    // Connects to `display` ($DISPLAY when empty). The error is the connection's technical text.
    static std::expected<std::unique_ptr<ScreenGrabber>, std::string> connect(const std::string& display);
    ~ScreenGrabber();
    ScreenGrabber(const ScreenGrabber&) = delete;
    ScreenGrabber& operator=(const ScreenGrabber&) = delete;

    // The monitors and the backing scale now; no monitors without RandR 1.5.
    DesktopLayout layout() const;
    // The size of the root window in pixels.
    Area rootArea() const;
    // The screens and windows of the grabber's display, answered on its connection from any thread.
    const WindowSystem& windowSystem() const;

    // Checks the server's extensions and pixel format, makes the images and starts ticking. Once per
    // grabber. The error text is Chinese, for the user.
    std::expected<void, std::string> start(const StreamSettings& settings, FrameHandler onFrame, StopHandler onStop);
    // Stops ticking; no handler runs once it returns. Safe to call again or without a start.
    void stop();

private:
    struct State;
    explicit ScreenGrabber(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Why the stream of a monitor that stands elsewhere or at another size now ended, for the user: what changed, from
// how it stood to how it stands, in root pixels (from the X screen's top left).
std::string monitorChangeReason(const ScreenGrabber::Area& before, const ScreenGrabber::Area& now);

}  // namespace tavix::x11
