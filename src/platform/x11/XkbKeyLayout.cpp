/*
 * Finds the character a key types through xkbcommon. With a usable XKB keyboard it compiles the
 * server's current keymap and effective layout on each call; otherwise it falls back to a US
 * keymap built on first use. translate then evaluates the key in a fresh state with only Num Lock
 * locked. The mutex serializes characters, and with it the lazy filling of the US keymap.
 */
#include "platform/x11/XkbKeyLayout.h"

#include "base/log/Log.h"
#include "platform/x11/KeyCodeTable.h"

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace tavix::x11 {
namespace {

struct KeymapRelease {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
struct StateRelease {
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
};
using KeymapPtr = std::unique_ptr<xkb_keymap, KeymapRelease>;
using StatePtr = std::unique_ptr<xkb_state, StateRelease>;

}  // namespace

XkbKeyLayout::XkbKeyLayout(XConnection* connection) {
    // No environment names: the fallback is the US layout whatever XKB_DEFAULT_* say.
    context_ = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (!context_) {
        TAVIX_LOG("keyboard", error, "cannot create an xkbcommon context; keys are named by code");
        return;
    }
    if (!connection) return;
    if (!xkb_x11_setup_xkb_extension(connection->get(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
        TAVIX_LOG("keyboard", notice, "the X server offers no XKB; keys are named in the US layout");
        return;
    }
    deviceId_ = xkb_x11_get_core_keyboard_device_id(connection->get());
    // connection_ stays null unless the extension is set up and a core keyboard device is found,
    // so characters then uses the US keymap.
    if (deviceId_ >= 0) connection_ = connection;
}

XkbKeyLayout::~XkbKeyLayout() {
    if (usKeymap_) xkb_keymap_unref(usKeymap_);
    if (context_) xkb_context_unref(context_);
}

xkb_keymap* XkbKeyLayout::usKeymap() const {
    if (!usKeymap_) {
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        // Built on first use and kept until destruction; after a failure it stays null and is
        // tried again on the next call.
        usKeymap_ = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (!usKeymap_) TAVIX_LOG("keyboard", error, "cannot build the US keymap; keys are named by code");
    }
    return usKeymap_;
}

std::optional<std::string> XkbKeyLayout::translate(xkb_keymap* keymap, uint32_t layout, uint32_t keycode) const {
    StatePtr state(xkb_state_new(keymap));
    if (!state) return std::nullopt;
    const xkb_mod_index_t numLock = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_NUM);
    const xkb_mod_mask_t locked = numLock == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t(1) << numLock;
    // Num Lock is locked so keypad keys give digits, and the layout index goes in as the locked
    // layout; with no other modifier active, the key gives its unshifted character.
    xkb_state_update_mask(state.get(), 0, 0, locked, 0, 0, layout);
    char buffer[16];  // one key types one code point: at most 4 bytes
    const int length = xkb_state_key_get_utf8(state.get(), keycode, buffer, sizeof buffer);
    // The return value is the length the text needs, as with snprintf: 0 means the key types
    // nothing, and 16 or more means the text was cut.
    if (length <= 0 || size_t(length) >= sizeof buffer) return std::nullopt;
    return std::string(buffer, size_t(length));
}

std::optional<std::string> XkbKeyLayout::characters(uint16_t keyCode) const {
    const std::optional<uint8_t> xKeycode = xKeycodeForVirtualKey(keyCode);
    if (!xKeycode || !context_) return std::nullopt;
    std::lock_guard lock(mutex_);
    if (connection_) {
        xcb_connection_t* connection = connection_->get();
        // The keymap is read from the server on every call, so a layout switch shows in the next
        // answer without any event handling.
        KeymapPtr keymap(xkb_x11_keymap_new_from_device(context_, connection, deviceId_, XKB_KEYMAP_COMPILE_NO_FLAGS));
        StatePtr serverState(keymap ? xkb_x11_state_new_from_device(keymap.get(), connection, deviceId_) : nullptr);
        if (serverState) {
            const xkb_layout_index_t group = xkb_state_serialize_layout(serverState.get(), XKB_STATE_LAYOUT_EFFECTIVE);
            return translate(keymap.get(), group, *xKeycode);
        }
        TAVIX_LOG("keyboard", error, "cannot read the keyboard layout from the X server; using the US layout");
    }
    xkb_keymap* keymap = usKeymap();
    if (!keymap) return std::nullopt;
    return translate(keymap, 0, *xKeycode);
}

}  // namespace tavix::x11
