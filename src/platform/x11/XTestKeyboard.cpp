/*
 * Sends fake key events through XTEST on a connection of its own: virtual key codes become X key
 * codes, each event is flushed at once, and press wraps a key in its modifiers before a round trip
 * confirms the server has handled everything.
 */
#include "platform/x11/XTestKeyboard.h"

#include "platform/x11/KeyCodeTable.h"
#include "platform/x11/XConnection.h"

#include <xcb/xtest.h>

#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

namespace tavix::x11 {
namespace {

// The left-hand modifier keys (virtual key codes) of the ⌃ ⌥ ⇧ ⌘ bits, in the order they go down.
constexpr std::array<std::pair<uint64_t, uint16_t>, 4> kModifierKeys{{
    {Shortcut::kControl, 59},
    {Shortcut::kOption, 58},
    {Shortcut::kShift, 56},
    {Shortcut::kCommand, 55},
}};

}  // namespace

std::expected<std::unique_ptr<XTestKeyboard>, std::string> XTestKeyboard::open(const std::string& display) {
    auto connection = XConnection::open(display.empty() ? nullptr : display.c_str());
    if (!connection) return std::unexpected(connection.error());
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data((*connection)->get(), &xcb_test_id);
    if (!extension || !extension->present) return std::unexpected(std::string("the X server has no XTEST"));
    return std::unique_ptr<XTestKeyboard>(new XTestKeyboard(std::move(*connection)));
}

XTestKeyboard::XTestKeyboard(std::unique_ptr<XConnection> connection) : connection_(std::move(connection)) {}

XTestKeyboard::~XTestKeyboard() = default;

bool XTestKeyboard::send(uint8_t type, uint16_t keyCode) {
    const auto key = xKeycodeForVirtualKey(keyCode);
    if (!key) return false;
    // CURRENT_TIME and a delay of 0 make the server apply the event as it arrives; XTEST uses the
    // window and position only for pointer motion.
    xcb_test_fake_input(connection_->get(), type, *key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_flush(connection_->get());
    return true;
}

bool XTestKeyboard::keyDown(uint16_t keyCode) { return send(XCB_KEY_PRESS, keyCode); }

bool XTestKeyboard::keyUp(uint16_t keyCode) { return send(XCB_KEY_RELEASE, keyCode); }

bool XTestKeyboard::press(const Shortcut& combination) {
    // Checked before any modifier goes down, so a key without an X key sends nothing instead of
    // leaving modifiers held.
    if (!xKeycodeForVirtualKey(combination.keyCode)) return false;
    std::vector<uint16_t> modifiers;
    for (auto [flag, keyCode] : kModifierKeys)
        if (combination.modifierFlags & flag) modifiers.push_back(keyCode);
    for (uint16_t modifier : modifiers) keyDown(modifier);
    keyDown(combination.keyCode);
    keyUp(combination.keyCode);
    // Releases in reverse order: with ⌃ and ⇧ set, the events are 59 down, 56 down, key down, key
    // up, 56 up, 59 up.
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier) keyUp(*modifier);
    sync();
    return true;
}

void XTestKeyboard::sync() {
    xcb_connection_t* c = connection_->get();
    // GetInputFocus has a reply, and the server handles requests in order, so once the reply
    // arrives every earlier fake event has been processed.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace tavix::x11
