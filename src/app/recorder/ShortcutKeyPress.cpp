/*
 * Turns one X key press into a recorder outcome, and derives a shortcut's stored modifier bits
 * from the X state. judgeShortcutKeyPress checks in a fixed order: modifier keysym, then the
 * key-code table, then Escape, then the required modifiers. So a lone Control press is never
 * Rejected, and Escape cancels even with modifiers held.
 */
#include "app/recorder/ShortcutKeyPress.h"

#include "platform/x11/KeyCodeTable.h"
#include "platform/x11/KeyRoles.h"
#include "platform/x11/ModifierMasks.h"

#include <algorithm>
#include <array>

namespace tavix::app {
namespace {

// The stored key codes of the numeric pad: digits, point, operators, enter, equals, clear and the JIS comma.
constexpr std::array<uint16_t, 19> kNumericPadKeys{65, 67, 69, 71, 75, 76, 78, 81, 82, 83,
                                                   84, 85, 86, 87, 88, 89, 91, 92, 95};

// Only these four bits take part in registersSameHotKey; the Caps Lock and numeric-pad bits are
// masked off before comparing.
constexpr uint64_t kHotKeyFlags = Shortcut::kControl | Shortcut::kOption | Shortcut::kShift | Shortcut::kCommand;

}  // namespace

ShortcutKeyOutcome judgeShortcutKeyPress(const ShortcutKeyPress& press) {
    if (x11::isModifierRole(x11::keyRoleOf(press.keysym))) return shortcut_key::ModifierChange{};
    const std::optional<uint16_t> keyCode = x11::virtualKeyForXKeycode(press.xKeycode);
    if (!keyCode) return shortcut_key::UnknownKey{};
    if (*keyCode == kEscapeKeyCode) return shortcut_key::Cancel{};
    const uint64_t flags = shortcutFlagsOfXState(press.xState, isNumericPadKey(*keyCode));
    // A press carrying none of Control, Option or Command ends here, for example Shift with a
    // letter. It is Rejected rather than Recorded.
    if (!(flags & kRequiredModifierFlags)) return shortcut_key::Rejected{};
    return shortcut_key::Recorded{Shortcut{*keyCode, flags}};
}

uint64_t shortcutFlagsOfXState(uint16_t xState, bool numericPadKey) {
    uint64_t flags = x11::modifierFlagsOfXState(xState);
    if (xState & x11::kLockMask) flags |= kCapsLockFlag;
    if (numericPadKey) flags |= kNumericPadFlag;
    return flags;
}

bool isNumericPadKey(uint16_t keyCode) { return std::ranges::find(kNumericPadKeys, keyCode) != kNumericPadKeys.end(); }

bool registersSameHotKey(const Shortcut& a, const Shortcut& b) {
    return a.keyCode == b.keyCode && (a.modifierFlags & kHotKeyFlags) == (b.modifierFlags & kHotKeyFlags);
}

}  // namespace tavix::app
