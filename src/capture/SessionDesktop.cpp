/*
 * Builds a recording session's view of the desktop on its own X connection. When the display
 * opens, the X11 window system is built on that connection; otherwise the failure is logged and an
 * empty window system stands in. A window system the caller passes in takes the place of either
 * one for windows(). The key layout is opened separately from the display name. The own-window
 * tracker is built last, over whichever window system was chosen.
 */
#include "capture/SessionDesktop.h"

#include "base/log/Log.h"
#include "platform/x11/DisplayKeyLayout.h"
#include "platform/x11/X11WindowSystem.h"
#include "platform/x11/XConnection.h"

namespace tavix {
namespace {

// A desktop without an X display: no monitors, no windows.
class NoWindowSystem final : public WindowSystem {
public:
    DesktopLayout layout() const override { return {}; }
    std::optional<Rect> windowPixels(uint32_t) const override { return std::nullopt; }
    std::optional<std::vector<DesktopWindow>> windows() const override { return std::nullopt; }
};

// An empty display name is passed on as a null pointer rather than as an empty C string.
const char* displayArgument(const std::string& display) { return display.empty() ? nullptr : display.c_str(); }

}  // namespace

SessionDesktop::SessionDesktop(const std::string& display, const WindowSystem* windows) {
    if (auto connection = x11::XConnection::open(displayArgument(display))) {
        connection_ = std::move(*connection);
        ownedWindows_ = std::make_unique<x11::X11WindowSystem>(*connection_);
    } else {
        TAVIX_LOG("session", error, "no X display for recording: %s", connection.error().c_str());
        ownedWindows_ = std::make_unique<NoWindowSystem>();
    }
    // The owned window system and the connection are kept even when a substitute is given, so they
    // live exactly as long as this object.
    windows_ = windows ? windows : ownedWindows_.get();
    keyLayout_ = x11::openDisplayKeyLayout(displayArgument(display));
    // This must come after windows_ is set, because ProcessWindows reads that reference, and it
    // must see the substitute when one was given.
    ownWindows_ = std::make_unique<ProcessWindows>(*windows_);
}

SessionDesktop::~SessionDesktop() = default;

}  // namespace tavix
