// The modifier bits of stored shortcuts and events (⌃ ⌥ ⇧ ⌘, see model/shortcuts/Shortcut.h) against the
// modifier masks of the X core protocol: Control = ControlMask, Option = Alt (Mod1), Shift = ShiftMask,
// Command = Super (Mod4). Used by the hot keys, the event recorder and the diagnostics.
// Thread: any. Pure functions.
#pragma once

#include <cstdint>

namespace tavix::x11 {

// The X core modifier masks (the values of XCB_MOD_MASK_*), so that callers above the platform layer
// need no X header.
inline constexpr uint16_t kShiftMask = 1 << 0;
inline constexpr uint16_t kLockMask = 1 << 1;
inline constexpr uint16_t kControlMask = 1 << 2;
inline constexpr uint16_t kMod1Mask = 1 << 3;  // Alt
inline constexpr uint16_t kMod4Mask = 1 << 6;  // Super

// The X mask of the four interpreted bits; other bits are dropped.
uint16_t xModifierMask(uint64_t modifierFlags);

// The stored bits of the Shift, Control, Mod1 and Mod4 bits of an X key event's state; the locks, the
// other modifiers and the button bits are dropped.
uint64_t modifierFlagsOfXState(uint16_t xState);

}  // namespace tavix::x11
