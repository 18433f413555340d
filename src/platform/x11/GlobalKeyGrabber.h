// Holds key combinations for the whole desktop: passive grabs on the root window on a connection of its
// own, each combination also with Caps Lock, with Num Lock and with both, so that the locks never stop a
// hot key; a reading thread reports the presses that reach the connection.
// A key held down gives one press: detectable auto-repeat removes the fake releases, and a press of a
// key that is already down is dropped.
// Thread: grab and ungrab on the owner's thread; the press handler runs on the reading thread.
// Owns: the connection with its grabs (the server releases them when it closes) and the reading thread,
// which runs from open until this object is dropped.
#pragma once

#include "model/shortcuts/Shortcut.h"

#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace tavix::x11 {

class GlobalKeyGrabber {
public:
    // A press as stored: the virtual key code and the ⌃ ⌥ ⇧ ⌘ bits held with it (nothing else).
    using PressHandler = std::function<void(Shortcut press)>;

    // Connects to `display` ($DISPLAY when empty) and starts the reading thread; the error text says
    // why it cannot (no display, refused).
    static std::expected<std::unique_ptr<GlobalKeyGrabber>, std::string> open(PressHandler onPress,
                                                                              const std::string& display = {});
    ~GlobalKeyGrabber();
    GlobalKeyGrabber(const GlobalKeyGrabber&) = delete;
    GlobalKeyGrabber& operator=(const GlobalKeyGrabber&) = delete;

    // Grabs the key of the combination with its ⌃ ⌥ ⇧ ⌘ bits (other bits are ignored) in every lock
    // variant, as checked requests. When any is refused no grab of this call stays, and the error is
    // the X error code (BadAccess, 10, when another client holds the combination); 0 when the key has
    // no X key or the connection is gone.
    std::expected<void, int> grab(const Shortcut& combination);

    // Releases the grabs of a combination grabbed before, and waits until the server has done so.
    void ungrab(const Shortcut& combination);

    // False once the connection broke (the server went away): nothing fires and nothing can be grabbed.
    bool connected() const;

private:
    struct Impl;
    explicit GlobalKeyGrabber(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tavix::x11
