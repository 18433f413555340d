// What a key does for the event recorder, told by its keysym, and the modifier state kept from raw key
// presses and releases (raw events carry no modifier state).
// Thread: any for keyRoleOf; a ModifierState belongs to one thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tavix::x11 {

enum class KeyRole : uint8_t {
    plain,          // types text or acts (letters, digits, return, arrows...)
    functionKey,    // F1 to F35
    control,        // Control_L, Control_R: ⌃
    option,         // Alt and Meta: ⌥
    shift,          // Shift_L, Shift_R: ⇧
    command,        // Super and Hyper: ⌘
    otherModifier,  // the rest of the modifier keys: AltGr (ISO_Level3_Shift), Mode_switch, the locks
};

// The role of a key from its first keysym. AltGr and Mode_switch choose text (other levels or groups)
// and are never ⌥, whatever modifier bit a keymap gives them.
KeyRole keyRoleOf(uint32_t keysym);

// Whether pressing such a key alone is only a modifier change, not a key press.
inline bool isModifierRole(KeyRole role) { return role != KeyRole::plain && role != KeyRole::functionKey; }

// The modifier keys held now, from the presses and releases seen. A modifier held down before the
// first event seen counts only after it is pressed again.
class ModifierState {
public:
    void press(uint8_t keycode, KeyRole role);
    void release(uint8_t keycode);
    // Shortcut's modifier bits (⌃ ⌥ ⇧ ⌘) of the keys held.
    uint64_t flags() const;

private:
    std::array<std::optional<KeyRole>, 256> held_{};  // by X key code: the role it had when pressed
};

}  // namespace tavix::x11
