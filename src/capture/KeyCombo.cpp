/*
 * Names recorded key presses as modifier glyphs followed by a key name, and decides which presses
 * are stored. Both use a fixed table of virtual key codes that names keys which type nothing
 * printable or a blank.
 */
#include "capture/KeyCombo.h"

#include "model/shortcuts/Shortcut.h"

#include <QString>

#include <array>
#include <utility>

namespace tavix {
namespace {

// The space bar is also in the table; isStoredKeyPress leaves it out by this code.
constexpr uint16_t kSpaceBar = 49;

constexpr std::array<std::pair<uint16_t, std::string_view>, 9> kSpecialKeyNames{{
    {36, "⏎"},
    {48, "⇥"},
    {49, "空格"},
    {51, "⌫"},
    {53, "esc"},
    {123, "←"},
    {124, "→"},
    {125, "↓"},
    {126, "↑"},
}};

}  // namespace

std::optional<std::string> specialKeyName(uint16_t virtualKey) {
    // A linear scan over the nine entries; the first matching code wins.
    for (const auto& [code, name] : kSpecialKeyNames)
        if (code == virtualKey) return std::string(name);
    return std::nullopt;
}

std::string keyCombo(const x11::KeyInput& key, const KeyLayout& layout) {
    const std::string modifiers = Shortcut::modifierGlyphs(key.modifierFlags);
    if (!key.virtualKey) return modifiers;
    const std::optional<std::string> name = specialKeyName(*key.virtualKey);
    const std::optional<std::string> characters = layout.characters(*key.virtualKey);
    // The layout has no answer for this key, so only a fixed name can name it.
    if (!characters) return name ? modifiers + *name : modifiers;
    if (characters->empty()) return modifiers;
    // A fixed name is used in place of the characters the key types.
    if (name) return modifiers + *name;
    return modifiers + QString::fromStdString(*characters).toUpper().toStdString();
}

bool isStoredKeyPress(const x11::KeyInput& key) {
    constexpr uint64_t kCommandLike = Shortcut::kControl | Shortcut::kOption | Shortcut::kCommand;
    // For example, ⌃⇧A is stored because of its ⌃ bit, while ⇧A falls through and, having no fixed
    // name, is not stored.
    if (key.modifierFlags & kCommandLike) return true;
    if (key.isFunctionKey) return true;
    return key.virtualKey && *key.virtualKey != kSpaceBar && specialKeyName(*key.virtualKey).has_value();
}

}  // namespace tavix
