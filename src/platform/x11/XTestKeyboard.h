// Synthetic key presses through XTEST, as if typed on the keyboard: the hot-key diagnostic presses its
// own shortcuts with it, and tests type with it.
// Thread: the owner's.
// Owns: a connection of its own.
#pragma once

#include "model/shortcuts/Shortcut.h"

#include <expected>
#include <memory>
#include <string>

namespace tavix::x11 {

class XConnection;

class XTestKeyboard {
public:
    // Connects to `display` ($DISPLAY when empty); fails without a display or without XTEST.
    static std::expected<std::unique_ptr<XTestKeyboard>, std::string> open(const std::string& display = {});
    ~XTestKeyboard();
    XTestKeyboard(const XTestKeyboard&) = delete;
    XTestKeyboard& operator=(const XTestKeyboard&) = delete;

    // The key at a stored virtual key code goes down or up; false, and nothing sent, when it has no X key.
    bool keyDown(uint16_t keyCode);
    bool keyUp(uint16_t keyCode);

    // The modifier keys of the ⌃ ⌥ ⇧ ⌘ bits go down (in that order), the key goes down and up, the
    // modifier keys go up; then waits until the server has handled it all. False, and nothing sent,
    // when the key has no X key.
    bool press(const Shortcut& combination);

    // Waits until the server has handled every key sent so far.
    void sync();

private:
    explicit XTestKeyboard(std::unique_ptr<XConnection> connection);
    bool send(uint8_t type, uint16_t keyCode);
    std::unique_ptr<XConnection> connection_;
};

}  // namespace tavix::x11
