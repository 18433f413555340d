#include "platform/x11/GlobalKeyGrabber.h"

#include "base/log/Log.h"
#include "platform/x11/KeyCodeTable.h"
#include "platform/x11/ModifierMasks.h"
#include "platform/x11/XConnection.h"
#include "platform/x11/XInputProbe.h"
#include "platform/x11/XReply.h"

#include <pthread.h>
#include <xcb/xinput.h>

// The XKB protocol header names a field "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <atomic>
#include <bitset>
#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace tavix::x11 {
namespace {

constexpr xcb_keysym_t kNumLockKeysym = 0xff7f;  // XK_Num_Lock
constexpr uint8_t kSentEventBit = 0x80;          // set in the response type of an event sent by a client

// The modifier bit that Num Lock sets, read from the modifier map; 0 when no modifier holds it.
uint16_t numLockMask(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int firstKeycode = setup->min_keycode;
    const int keycodeCount = setup->max_keycode - setup->min_keycode + 1;
    const auto modifiers = waitForReply(c, xcb_get_modifier_mapping(c), xcb_get_modifier_mapping_reply);
    const auto keyboard = waitForReply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(keycodeCount)),
                                       xcb_get_keyboard_mapping_reply);
    if (!modifiers || !keyboard) return 0;
    const xcb_keycode_t* modifierKeys = xcb_get_modifier_mapping_keycodes(modifiers.get());
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(keyboard.get());
    const int keysymCount = xcb_get_keyboard_mapping_keysyms_length(keyboard.get());
    const int perKeycode = keyboard->keysyms_per_keycode;
    const int perModifier = modifiers->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const int keycode = modifierKeys[modifier * perModifier + i];
            if (keycode < firstKeycode) continue;  // 0: an empty slot
            const int first = (keycode - firstKeycode) * perKeycode;
            for (int k = first; k < first + perKeycode && k < keysymCount; ++k)
                if (keysyms[k] == kNumLockKeysym) return uint16_t(1 << modifier);
        }
    }
    return 0;
}

// The combination's mask alone, with Caps Lock, with Num Lock and with both (without repeats).
std::vector<uint16_t> lockVariants(uint16_t mask, uint16_t numLock) {
    std::vector<uint16_t> variants;
    for (uint16_t locks : {uint16_t(0), kLockMask, numLock, uint16_t(kLockMask | numLock)})
        if (std::ranges::find(variants, mask | locks) == variants.end()) variants.push_back(mask | locks);
    return variants;
}

// Without it the server sends a release and a press for every repeat of a held key.
bool enableDetectableAutoRepeat(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_xkb_id);
    if (!extension || !extension->present) return false;
    const auto use = waitForReply(c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
                                  xcb_xkb_use_extension_reply);
    if (!use || !use->supported) return false;
    constexpr uint32_t kDetectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    const auto flags =
        waitForReply(c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, kDetectable, kDetectable, 0, 0, 0),
                     xcb_xkb_per_client_flags_reply);
    return flags && (flags->value & kDetectable);
}

// Asks for the raw key releases of every keyboard, which reach the connection whatever grab or focus
// holds the keyboard. False without XInput 2.2.
bool selectRawKeyReleases(XConnection& connection) {
    if (!hasXInput22(connection)) return false;
    struct {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
    xcb_connection_t* c = connection.get();
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, connection.root(), 1, &mask.head));
    std::free(error);
    return error == nullptr;
}

// Waits until the server has handled every request sent so far.
void roundTrip(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

}  // namespace

struct GlobalKeyGrabber::Impl {
    std::unique_ptr<XConnection> connection;
    PressHandler onPress;
    xcb_window_t wakeWindow = XCB_WINDOW_NONE;  // receives the message that ends the reading thread
    std::atomic<bool> stopping = false;
    // Owner's thread: the lock variants grabbed per X key code and combination mask.
    std::map<std::pair<uint8_t, uint16_t>, std::vector<uint16_t>> grabbed;
    bool rawReleases = false;  // whether every key release of the desktop reaches the reading thread
    uint8_t inputOpcode = 0;   // of XInput, whose events carry it
    std::thread reader;

    xcb_connection_t* c() const { return connection->get(); }

    void readEvents();
    void stopReading();
};

void GlobalKeyGrabber::Impl::readEvents() {
    pthread_setname_np(pthread_self(), "tavix.hotkey");
    // Core key events reach this connection only while one of its grabs is active: from the press of a
    // held combination until the release of that key (the grab's key). Keys pressed meanwhile come too,
    // but their core releases only while the grab lasts; the raw releases tell every release. Without
    // them the grab's end forgets the keys still down.
    std::bitset<256> down;  // keys whose press came and whose release has not
    uint8_t grabKey = 0;
    while (xcb_generic_event_t* received = xcb_wait_for_event(c())) {
        const XReply<xcb_generic_event_t> event(received);
        const uint8_t type = event->response_type & uint8_t(~kSentEventBit);
        if (type == XCB_CLIENT_MESSAGE && stopping) return;
        if (type == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(received);
            if (rawReleases && generic->extension == inputOpcode && generic->event_type == XCB_INPUT_RAW_KEY_RELEASE)
                down.reset(uint8_t(reinterpret_cast<xcb_input_raw_key_release_event_t*>(received)->detail));
        }
        if (type == XCB_KEY_RELEASE) {
            const uint8_t released = reinterpret_cast<xcb_key_release_event_t*>(received)->detail;
            if (released == grabKey && !rawReleases)
                down.reset();
            else
                down.reset(released);
        }
        if (type != XCB_KEY_PRESS || (event->response_type & kSentEventBit)) continue;
        const auto* key = reinterpret_cast<xcb_key_press_event_t*>(received);
        if (down.test(key->detail)) continue;  // auto-repeat of a held key
        if (down.none()) grabKey = key->detail;
        down.set(key->detail);
        if (const auto keyCode = virtualKeyForXKeycode(key->detail))
            onPress(Shortcut{*keyCode, modifierFlagsOfXState(key->state)});
    }
    if (!stopping) TAVIX_LOG("hotkey", error, "the hot-key connection to the X server broke: hot keys no longer fire");
}

void GlobalKeyGrabber::Impl::stopReading() {
    stopping = true;
    if (!xcb_connection_has_error(c())) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = wakeWindow;
        xcb_send_event(c(), 0, wakeWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(c());
    }
    reader.join();
}

std::expected<std::unique_ptr<GlobalKeyGrabber>, std::string> GlobalKeyGrabber::open(PressHandler onPress,
                                                                                     const std::string& display) {
    auto connection = XConnection::open(display.empty() ? nullptr : display.c_str());
    if (!connection) return std::unexpected(connection.error());
    auto impl = std::make_unique<Impl>();
    impl->connection = std::move(*connection);
    impl->onPress = std::move(onPress);
    xcb_connection_t* c = impl->c();
    if (!enableDetectableAutoRepeat(c))
        TAVIX_LOG("hotkey", notice, "the X server has no detectable auto-repeat: a held hot key may fire again");
    impl->rawReleases = selectRawKeyReleases(*impl->connection);
    if (impl->rawReleases)
        impl->inputOpcode = xcb_get_extension_data(c, &xcb_input_id)->major_opcode;
    else
        TAVIX_LOG("hotkey", notice, "no XInput 2.2: a hot key held while another is released may fire again");
    impl->wakeWindow = xcb_generate_id(c);
    xcb_create_window(c, 0, impl->wakeWindow, impl->connection->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(c);
    Impl* reading = impl.get();
    impl->reader = std::thread([reading] { reading->readEvents(); });
    return std::unique_ptr<GlobalKeyGrabber>(new GlobalKeyGrabber(std::move(impl)));
}

GlobalKeyGrabber::GlobalKeyGrabber(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlobalKeyGrabber::~GlobalKeyGrabber() { impl_->stopReading(); }

std::expected<void, int> GlobalKeyGrabber::grab(const Shortcut& combination) {
    xcb_connection_t* c = impl_->c();
    const auto key = xKeycodeForVirtualKey(combination.keyCode);
    if (!key || xcb_connection_has_error(c)) return std::unexpected(0);
    const uint16_t mask = xModifierMask(combination.modifierFlags);
    const std::vector<uint16_t> variants = lockVariants(mask, numLockMask(c));
    std::vector<xcb_void_cookie_t> requests;
    for (uint16_t modifiers : variants)
        requests.push_back(xcb_grab_key_checked(c, 0, impl_->connection->root(), modifiers, *key, XCB_GRAB_MODE_ASYNC,
                                                XCB_GRAB_MODE_ASYNC));
    int refusal = -1;
    for (xcb_void_cookie_t request : requests) {
        if (xcb_generic_error_t* error = xcb_request_check(c, request)) {
            if (refusal < 0) refusal = error->error_code;
            std::free(error);
        }
    }
    if (xcb_connection_has_error(c)) return std::unexpected(0);
    if (refusal >= 0) {
        for (uint16_t modifiers : variants) xcb_ungrab_key(c, *key, impl_->connection->root(), modifiers);
        roundTrip(c);
        return std::unexpected(refusal);
    }
    impl_->grabbed[{*key, mask}] = variants;
    return {};
}

void GlobalKeyGrabber::ungrab(const Shortcut& combination) {
    const auto key = xKeycodeForVirtualKey(combination.keyCode);
    if (!key) return;
    const auto held = impl_->grabbed.find({*key, xModifierMask(combination.modifierFlags)});
    if (held == impl_->grabbed.end()) return;
    xcb_connection_t* c = impl_->c();
    for (uint16_t modifiers : held->second) xcb_ungrab_key(c, *key, impl_->connection->root(), modifiers);
    impl_->grabbed.erase(held);
    roundTrip(c);
}

bool GlobalKeyGrabber::connected() const { return !xcb_connection_has_error(impl_->c()); }

}  // namespace tavix::x11
