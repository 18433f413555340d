// What the shortcut recorder makes of one key press while it is capturing, told from the X key event alone
// (its X key code, its X modifier state and its keysym), so that the decision is tested without a window.
// Also when two recorded shortcuts would register the same global hot key.
// Thread: any. Pure functions.
#pragma once

#include "model/shortcuts/Shortcut.h"

#include <cstdint>
#include <variant>

namespace tavix::app {

// The stored modifier bits beyond the four interpreted ones that a recorded shortcut keeps as they came.
inline constexpr uint64_t kCapsLockFlag = 0x10000;
inline constexpr uint64_t kNumericPadFlag = 0x200000;
// Control, Option and Command: a shortcut needs at least one of them (Shift alone does not count).
inline constexpr uint64_t kRequiredModifierFlags = Shortcut::kControl | Shortcut::kOption | Shortcut::kCommand;

// A key press as the X server reports it.
struct ShortcutKeyPress {
    uint8_t xKeycode = 0;
    uint16_t xState = 0;  // the X modifier state at the press (the keys held before it)
    uint32_t keysym = 0;  // the key's symbol in the current layout, which tells modifier keys apart
};

namespace shortcut_key {
struct ModifierChange {};  // a modifier key pressed alone: nothing happens
struct UnknownKey {};      // a key the key-code table does not know: nothing happens, capturing goes on
struct Cancel {};          // Escape: capturing ends, the shortcut stays
struct Rejected {};        // no Control, Option or Command: the hint is shown, capturing goes on
struct Recorded {          // the new shortcut; capturing ends
    Shortcut shortcut;
};
}  // namespace shortcut_key

using ShortcutKeyOutcome = std::variant<shortcut_key::ModifierChange, shortcut_key::UnknownKey, shortcut_key::Cancel,
                                        shortcut_key::Rejected, shortcut_key::Recorded>;

// The stored key code of Escape.
inline constexpr uint16_t kEscapeKeyCode = 53;

ShortcutKeyOutcome judgeShortcutKeyPress(const ShortcutKeyPress& press);

// The stored modifier bits of an X state: Shift, Lock (Caps Lock), Control, Mod1 (Option), Mod4 (Command),
// plus the numeric-pad bit for a key of the numeric pad. Num Lock and the other modifiers are dropped.
uint64_t shortcutFlagsOfXState(uint16_t xState, bool numericPadKey);

// Whether a stored key code is a key of the numeric pad.
bool isNumericPadKey(uint16_t keyCode);

// Whether both shortcuts would register the same global hot key: the same key with the same Control,
// Option, Shift and Command bits (Caps Lock and the numeric-pad bit do not change the grab).
bool registersSameHotKey(const Shortcut& a, const Shortcut& b);

}  // namespace tavix::app
