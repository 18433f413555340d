#include "model/shortcuts/Shortcut.h"
#include "platform/x11/XkbKeyLayout.h"

#include <gtest/gtest.h>

#include <map>

namespace tavix {
namespace {

// A layout with a fixed answer per key code, to tell the name table from the layout's part.
class FixedLayout : public KeyLayout {
public:
    explicit FixedLayout(std::map<uint16_t, std::string> characters) : characters_(std::move(characters)) {}
    std::optional<std::string> characters(uint16_t keyCode) const override {
        auto it = characters_.find(keyCode);
        if (it == characters_.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<uint16_t, std::string> characters_;
};

struct NameCase {
    uint16_t keyCode;
    uint64_t flags;
    const char* expected;
};

TEST(ShortcutTest, DisplayStringJoinsCtrlAltShiftSuperAndTheKeyNameWithPlus) {
    // The layout answers for keys of the fixed table too: the table must win.
    const FixedLayout layout({{18, "1"}, {0, "a"}, {12, "ß"}, {49, " "}, {53, "\x1b"}, {50, "^"}, {33, "ü"}});
    const NameCase cases[] = {
        {18, Shortcut::kOption, "Alt+1"},
        {49, Shortcut::kCommand | Shortcut::kShift, "Shift+Super+空格"},
        {0, Shortcut::kShift | Shortcut::kControl, "Ctrl+Shift+A"},
        {122, Shortcut::kCommand | Shortcut::kOption, "Alt+Super+F1"},
        {53, Shortcut::kCommand | Shortcut::kShift | Shortcut::kOption | Shortcut::kControl,
         "Ctrl+Alt+Shift+Super+esc"},
        {0, 0x1 | 0x10000 | 0x800000, "A"},   // bits other than the four are ignored
        {12, Shortcut::kControl, "Ctrl+SS"},  // upper-cased like text, not byte by byte
        {50, 0, "`"},                         // table entries beat the layout
        {33, 0, "["},
        {36, 0, "⏎"},
        {48, 0, "⇥"},
        {51, 0, "⌫"},
        {123, 0, "←"},
        {124, 0, "→"},
        {125, 0, "↓"},
        {126, 0, "↑"},
        {122, 0, "F1"},
        {99, 0, "F3"},
        {113, 0, "F15"},
        {39, 0, "'"},
        {42, 0, "\\"},
        {106, 0, "键106"},  // F16: not in the table, no character
        {65535, Shortcut::kOption, "Alt+键65535"},
    };
    for (const auto& [keyCode, flags, expected] : cases)
        EXPECT_EQ((Shortcut{keyCode, flags}.displayString(layout)), expected) << keyCode;
}

// Recorded key combinations keep the glyph form in their files.
TEST(ShortcutTest, ModifierGlyphsIgnoreBitsThatAreNotInterpreted) {
    EXPECT_EQ(Shortcut::modifierGlyphs(Shortcut::kCommand | Shortcut::kControl | 0x1), "⌃⌘");
}

TEST(ShortcutTest, KeyNameFallsBackToTheCodeWhenTheLayoutGivesNothing) {
    const FixedLayout layout({{7, ""}});
    EXPECT_EQ(Shortcut::keyName(7, layout), "键7");  // an empty translation counts as none
    EXPECT_EQ(Shortcut::keyName(56, layout), "键56");
}

TEST(ShortcutTest, DefaultShortcutsReadAltOneAndTwoInTheUsLayout) {
    const x11::XkbKeyLayout usLayout(nullptr);
    EXPECT_EQ((Shortcut{18, Shortcut::kOption}.displayString(usLayout)), "Alt+1");
    EXPECT_EQ((Shortcut{19, Shortcut::kOption}.displayString(usLayout)), "Alt+2");
    EXPECT_EQ(Shortcut::keyName(0, usLayout), "A");
    EXPECT_EQ(Shortcut::keyName(56, usLayout), "键56");  // shift types nothing
    EXPECT_EQ(Shortcut::keyName(63, usLayout), "键63");  // fn: no such key here
}

TEST(ShortcutTest, JsonIsCompactWithKeyCodeFirstAndReadsBack) {
    EXPECT_EQ((Shortcut{18, Shortcut::kOption}.toJson()), R"({"keyCode":18,"modifierFlags":524288})");
    const Shortcut highBits{65535, Shortcut::kOption | 0x8000000000000000};
    EXPECT_EQ(Shortcut::fromJson(highBits.toJson()), highBits);
}

struct DecodeCase {
    const char* text;
    bool decodes;
};

TEST(ShortcutTest, DecodingNeedsBothKeysAsUnsignedIntegersInRange) {
    const DecodeCase cases[] = {
        {R"({"modifierFlags":524288,"keyCode":18,"other":true})", true},
        {R"({"keyCode":18.0,"modifierFlags":0})", true},
        {R"({"keyCode":18})", false},
        {R"({"keyCode":18,"modifierFlags":null})", false},
        {R"({"keyCode":65536,"modifierFlags":0})", false},
        {R"({"keyCode":-1,"modifierFlags":0})", false},
        {R"({"keyCode":18,"modifierFlags":-524288})", false},
        {R"({"keyCode":18.5,"modifierFlags":0})", false},
        {R"({"keyCode":"18","modifierFlags":0})", false},
        {"[18,524288]", false},
        {"", false},
    };
    for (const auto& [text, decodes] : cases) EXPECT_EQ(Shortcut::fromJson(text).has_value(), decodes) << text;
}

}  // namespace
}  // namespace tavix
