// Watches the windows of an X display for the window list and the picked window: the list may read differently
// when the window manager's client list changes (PropertyNotify of _NET_CLIENT_LIST and _NET_CLIENT_LIST_STACKING on
// the root) or a child of the root is mapped, unmapped, reparented or destroyed (SubstructureNotify, for a display
// without a window manager); the followed window is closed when its DestroyNotify comes (StructureNotify on it). The
// X server sends that DestroyNotify before the window's ID is free for another program, so a closed window is told
// as closed even when a new window takes its ID at once.
// Thread: made and dropped on one thread, follow from any; the changes are told on the watch's own reading thread.
// Owns: its X connection and the reading thread.
#pragma once

#include "model/geometry/WindowSystem.h"

#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace tavix::x11 {

class X11WindowWatch final : public WindowWatch {
public:
    // Connects to `display` ($DISPLAY when empty) and starts watching. The error says why it cannot.
    static std::expected<std::unique_ptr<X11WindowWatch>, std::string> start(const std::string& display,
                                                                             WindowChanges changes);
    ~X11WindowWatch() override;

    void follow(std::optional<uint32_t> windowID) override;

    struct State;

private:
    explicit X11WindowWatch(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace tavix::x11
