/*
 * Sends fake pointer events through its own connection and key chords through an XTestKeyboard
 * that has a connection of its own, so each path waits on its own connection's sync. The
 * constructor opens the connection, checks for XTEST and then opens the keyboard, and throws at
 * the first step that fails.
 */
#include "support/XTestInput.h"

#include "platform/x11/XConnection.h"
#include "platform/x11/XReply.h"
#include "platform/x11/XTestKeyboard.h"

#include <xcb/xtest.h>

#include <stdexcept>
#include <vector>

namespace tavix::testing {

XTestInput::XTestInput(const std::string& display) {
    auto opened = x11::XConnection::open(display.c_str());
    if (!opened) throw std::runtime_error(opened.error());
    connection_ = std::move(*opened);
    // Asks for XTEST version 2.2; no reply means the display has no XTEST.
    const auto version = x11::waitForReply(connection_->get(), xcb_test_get_version(connection_->get(), 2, 2),
                                           xcb_test_get_version_reply);
    if (!version) throw std::runtime_error("no XTEST on " + display);
    auto keyboard = x11::XTestKeyboard::open(display);
    if (!keyboard) throw std::runtime_error(keyboard.error());
    keyboard_ = std::move(*keyboard);
}

XTestInput::~XTestInput() = default;

void XTestInput::moveTo(int rootX, int rootY) {
    // For motion, a detail of 0 makes the position absolute, in root pixels.
    xcb_test_fake_input(connection_->get(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, connection_->root(), int16_t(rootX),
                        int16_t(rootY), 0);
    sync();
}

void XTestInput::press(uint8_t button) {
    xcb_test_fake_input(connection_->get(), XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    sync();
}

void XTestInput::release(uint8_t button) {
    xcb_test_fake_input(connection_->get(), XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    sync();
}

void XTestInput::typeChord(std::initializer_list<uint16_t> virtualKeys) {
    for (const uint16_t key : virtualKeys)
        if (!keyboard_->keyDown(key)) throw std::invalid_argument("no X key for virtual key " + std::to_string(key));
    // Releases in reverse, so {Ctrl, C} goes Ctrl down, C down, C up, Ctrl up.
    for (auto it = std::rbegin(virtualKeys); it != std::rend(virtualKeys); ++it) keyboard_->keyUp(*it);
    keyboard_->sync();
}

void XTestInput::focus(uint32_t window) {
    // If the window stops being viewable, the focus reverts to its parent.
    xcb_set_input_focus(connection_->get(), XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    sync();
}

void XTestInput::sync() {
    // A request with a reply forces a round trip, so every earlier request is handled first; the
    // reply itself is discarded.
    x11::waitForReply(connection_->get(), xcb_get_input_focus(connection_->get()), xcb_get_input_focus_reply);
}

}  // namespace tavix::testing
