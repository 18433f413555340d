/*
 * Classifies a key by its keysym and keeps the modifier keys that are held, fed only by raw
 * presses and releases. The caller looks up a key's role once and passes it to press. The role a
 * key had when pressed then stays in force until its release, and flags() folds the held roles
 * into Shortcut's modifier bits.
 */
#include "platform/x11/KeyRoles.h"

#include "model/shortcuts/Shortcut.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace tavix::x11 {

KeyRole keyRoleOf(uint32_t keysym) {
    switch (keysym) {
        case XKB_KEY_Control_L:
        case XKB_KEY_Control_R:
            return KeyRole::control;
        case XKB_KEY_Alt_L:
        case XKB_KEY_Alt_R:
        case XKB_KEY_Meta_L:
        case XKB_KEY_Meta_R:
            return KeyRole::option;
        case XKB_KEY_Shift_L:
        case XKB_KEY_Shift_R:
            return KeyRole::shift;
        case XKB_KEY_Super_L:
        case XKB_KEY_Super_R:
        case XKB_KEY_Hyper_L:
        case XKB_KEY_Hyper_R:
            return KeyRole::command;
        case XKB_KEY_Caps_Lock:
        case XKB_KEY_Shift_Lock:
        case XKB_KEY_Mode_switch:
        case XKB_KEY_Num_Lock:
            return KeyRole::otherModifier;
        default:
            break;
    }
    // ISO_Lock up to ISO_Level5_Lock: AltGr (ISO_Level3_Shift), its latches and locks, group shifts.
    if (keysym >= XKB_KEY_ISO_Lock && keysym <= XKB_KEY_ISO_Level5_Lock) return KeyRole::otherModifier;
    // F1 through F35 are one contiguous keysym range, so a single comparison covers all of them.
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F35) return KeyRole::functionKey;
    return KeyRole::plain;
}

void ModifierState::press(uint8_t keycode, KeyRole role) {
    // Plain and function keys are never stored, so only modifier keys can ever contribute a bit.
    if (isModifierRole(role)) held_[keycode] = role;
}

void ModifierState::release(uint8_t keycode) { held_[keycode].reset(); }

uint64_t ModifierState::flags() const {
    uint64_t flags = 0;
    // All 256 slots are scanned and each held role ORs in its bit. With both shift keys down, the
    // shift bit is set once and stays until both are released. otherModifier keys set nothing.
    for (const std::optional<KeyRole>& role : held_) {
        if (!role) continue;
        if (*role == KeyRole::control) flags |= Shortcut::kControl;
        if (*role == KeyRole::option) flags |= Shortcut::kOption;
        if (*role == KeyRole::shift) flags |= Shortcut::kShift;
        if (*role == KeyRole::command) flags |= Shortcut::kCommand;
    }
    return flags;
}

}  // namespace tavix::x11
