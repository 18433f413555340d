// A key combination: a stored virtual key code with modifier-flag bits, and how it is shown.
// The key codes and bits are the stored format (defaults 18 and 19 with Option); the platform layer maps
// the key codes to X key codes (platform/x11/KeyCodeTable.h).
// Thread: any. Value type.
#pragma once

#include "model/shortcuts/KeyLayout.h"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace tavix {

struct Shortcut {
    // The modifier bits this system interprets; other bits are kept but ignored.
    static constexpr uint64_t kControl = 0x40000;
    static constexpr uint64_t kOption = 0x80000;
    static constexpr uint64_t kShift = 0x20000;
    static constexpr uint64_t kCommand = 0x100000;

    uint16_t keyCode = 0;
    uint64_t modifierFlags = 0;

    bool operator==(const Shortcut&) const = default;

    // How the desktop writes a shortcut: "Ctrl", "Alt", "Shift", "Super" for the set bits, in this
    // order, then keyName of the key code, joined by "+" (for example "Alt+1", "Ctrl+Shift+空格").
    std::string displayString(const KeyLayout& layout) const;

    // "⌃⌥⇧⌘" for the set bits of modifier flags, in this order; other bits are ignored. Recorded key
    // combinations keep this form in their files (capture/KeyCombo.h); shortcuts are shown by displayString.
    static std::string modifierGlyphs(uint64_t modifierFlags);

    // The name from the fixed table of special keys; else the layout's characters upper-cased; else
    // "键" followed by the key code in decimal.
    static std::string keyName(uint16_t keyCode, const KeyLayout& layout);

    // Compact JSON {"keyCode":…,"modifierFlags":…}, keys in this order.
    std::string toJson() const;
    // Both keys are required; the error is a technical description.
    static std::expected<Shortcut, std::string> fromJson(std::string_view text);
};

}  // namespace tavix
