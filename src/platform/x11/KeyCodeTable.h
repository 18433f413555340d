// The fixed table between the stored virtual key codes of shortcuts and events (the codes of the
// ANSI keyboard, e.g. 18 = the 1 key) and X key codes (Linux evdev codes + 8), used by the key layout,
// the hot keys, the event recorder and the shortcut recorder.
// Thread: any. Pure functions.
#pragma once

#include <cstdint>
#include <optional>

namespace tavix::x11 {

// The X key code of the key at that position, or nothing for a code without a physical key here.
std::optional<uint8_t> xKeycodeForVirtualKey(uint16_t virtualKey);

// The reverse; nothing for a key the table does not know.
std::optional<uint16_t> virtualKeyForXKeycode(uint8_t xKeycode);

}  // namespace tavix::x11
