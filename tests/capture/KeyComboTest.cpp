#include "capture/KeyCombo.h"

#include "model/shortcuts/Shortcut.h"

#include <gtest/gtest.h>

#include <map>

namespace tavix {
namespace {

constexpr uint64_t kCtrl = Shortcut::kControl, kOpt = Shortcut::kOption, kShift = Shortcut::kShift,
                   kCmd = Shortcut::kCommand;

// What the US layout of an X server types for the keys below; the arrows and F5 type nothing.
class UsLayout : public KeyLayout {
public:
    std::optional<std::string> characters(uint16_t keyCode) const override {
        static const std::map<uint16_t, std::string> typed{
            {0, "a"},   {8, "c"},   {12, "q"},    {18, "1"}, {49, " "}, {36, "\r"},
            {48, "\t"}, {51, "\b"}, {53, "\x1b"}, {41, "ö"}, {27, ""},  // a dead key types nothing yet
        };
        const auto it = typed.find(keyCode);
        return it == typed.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};

x11::KeyInput key(std::optional<uint16_t> virtualKey, uint64_t flags, bool functionKey = false) {
    return {.virtualKey = virtualKey, .modifierFlags = flags, .isFunctionKey = functionKey};
}

struct ComboCase {
    x11::KeyInput key;
    const char* combo;
    bool stored;
};

TEST(KeyComboTest, CombosNameTheKeyAfterTheModifiersAndOnlyNonTypingPressesAreStored) {
    const UsLayout layout;
    const ComboCase cases[] = {
        {key(49, kCtrl | kShift), "⌃⇧空格", true},
        {key(8, kCmd), "⌘C", true},
        {key(53, 0), "esc", true},
        {key(36, 0), "⏎", true},
        {key(48, kShift), "⇧⇥", true},
        {key(51, 0), "⌫", true},
        {key(123, 0), "←", true},  // the arrows type nothing, yet keep their names
        {key(126, kCtrl), "⌃↑", true},
        {key(18, kOpt), "⌥1", true},
        {key(41, kCmd | kOpt | kShift | kCtrl), "⌃⌥⇧⌘Ö", true},
        {key(96, 0, true), "", true},  // F5 types nothing: the combo is the modifiers alone
        {key(96, kCtrl, true), "⌃", true},
        {key(27, kCmd), "⌘", true},
        {key(std::nullopt, kCtrl), "⌃", true},  // a key without a stored code
        {key(0, 0), "A", false},
        {key(0, kShift), "⇧A", false},
        {key(49, 0), "空格", false},
        {key(49, kShift), "⇧空格", false},
        {key(12, 0), "Q", false},  // what AltGr+Q types: AltGr is no modifier bit
        {key(std::nullopt, 0), "", false},
    };
    for (const ComboCase& c : cases) {
        EXPECT_EQ(keyCombo(c.key, layout), c.combo) << c.combo;
        EXPECT_EQ(isStoredKeyPress(c.key), c.stored) << c.combo;
    }
}

}  // namespace
}  // namespace tavix
