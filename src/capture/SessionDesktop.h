// The desktop a recording session records: the screens and windows of the X display, its keyboard
// layout and the windows of Tavix itself, read on a connection of the session's own.
// Thread: created on the main thread; the services answer from any thread.
// Owns: that connection and the services on it. Without a display there are no screens (a start then
// fails for want of one) and keys are named by the default US layout.
#pragma once

#include "model/geometry/OwnWindows.h"
#include "model/geometry/WindowSystem.h"
#include "model/shortcuts/KeyLayout.h"

#include <memory>
#include <string>

namespace tavix {

namespace x11 {
class XConnection;
}

class SessionDesktop {
public:
    // `display` names the X display ($DISPLAY when empty); `windows`, when given, stands in for its
    // screens and windows (it must outlive this object).
    explicit SessionDesktop(const std::string& display, const WindowSystem* windows = nullptr);
    ~SessionDesktop();
    SessionDesktop(const SessionDesktop&) = delete;
    SessionDesktop& operator=(const SessionDesktop&) = delete;

    const WindowSystem& windows() const { return *windows_; }
    const KeyLayout& keyLayout() const { return *keyLayout_; }
    const OwnWindows& ownWindows() const { return *ownWindows_; }

private:
    std::unique_ptr<x11::XConnection> connection_;
    std::unique_ptr<WindowSystem> ownedWindows_;
    const WindowSystem* windows_ = nullptr;
    std::unique_ptr<KeyLayout> keyLayout_;
    std::unique_ptr<OwnWindows> ownWindows_;
};

}  // namespace tavix
