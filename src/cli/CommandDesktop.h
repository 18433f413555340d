// The desktop a command looks at: the screens and windows of the X display named by $DISPLAY, or an
// empty desktop (no screens, no window list) when there is no display.
// Thread: main thread. Owns its own connection.
#pragma once

#include "model/geometry/WindowSystem.h"

#include <cstdint>
#include <memory>

namespace tavix {
namespace x11 {
class XConnection;
}
}  // namespace tavix

namespace tavix::cli {

class CommandDesktop {
public:
    CommandDesktop();
    ~CommandDesktop();
    CommandDesktop(const CommandDesktop&) = delete;
    CommandDesktop& operator=(const CommandDesktop&) = delete;

    const WindowSystem& windows() const { return *windows_; }
    // The main display's ID: the primary monitor's; 0 without one.
    uint32_t mainDisplayID() const;

private:
    std::unique_ptr<x11::XConnection> connection_;  // none without a display
    std::unique_ptr<WindowSystem> windows_;         // reads connection_
};

}  // namespace tavix::cli
