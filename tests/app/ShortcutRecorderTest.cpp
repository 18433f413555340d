// The shortcut recorder without a window: what a key press becomes (from its X key code, state and keysym),
// which two shortcuts conflict, and the recorder's capture state and texts as presses arrive.
#include "app/recorder/ShortcutRecorderView.h"
#include "support/CoreApplication.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <map>

namespace tavix::app {
namespace {

namespace key = shortcut_key;

// X key codes (evdev + 8), X state bits and keysyms of the presses below.
constexpr uint8_t kX1 = 10, kXA = 38, kXEscape = 9, kXAltL = 64, kXCapsLock = 66, kXAltGr = 108, kXKeypad1 = 87,
                  kXF5 = 71, kXUnknown = 8;
// X state masks used below: Lock is Caps Lock, while Mod1 and Mod4 carry Alt and Super in these
// cases.
constexpr uint16_t kShift = 1, kLock = 2, kControl = 4, kMod1 = 8, kNumLock = 16, kMod4 = 64;
constexpr uint32_t kSym1 = 0x31, kSymA = 0x61, kSymEscape = 0xff1b, kSymAltL = 0xffe9, kSymCapsLock = 0xffe5,
                   kSymAltGr = 0xfe03, kSymKeypadEnd = 0xff9c, kSymF5 = 0xffc2;

// Stored shortcuts use Shortcut's own modifier bits, not X state bits; as the cases show, Alt is
// stored as kOption.
constexpr uint64_t kOption = Shortcut::kOption;

// A layout that types the digit keys' digits and "a".
class DigitsLayout : public KeyLayout {
public:
    // Gives characters only for stored key codes 18, 19 and 0, so Shortcut{19, kOption} reads as
    // "Alt+2"; every other code has none.
    std::optional<std::string> characters(uint16_t keyCode) const override {
        static const std::map<uint16_t, std::string> typed{{18, "1"}, {19, "2"}, {0, "a"}};
        const auto found = typed.find(keyCode);
        return found == typed.end() ? std::nullopt : std::optional(found->second);
    }
};

// Pulls the shortcut out of a Recorded outcome and gives nullopt for every other alternative, so
// all cases can be compared in one way.
std::optional<Shortcut> recordedOf(const ShortcutKeyOutcome& outcome) {
    if (const auto* recorded = std::get_if<key::Recorded>(&outcome)) return recorded->shortcut;
    return std::nullopt;
}

TEST(ShortcutKeyPressTest, AValidPressKeepsEveryStoredBitAndOtherPressesDoNotRecord) {
    struct Case {
        const char* what;
        ShortcutKeyPress press;
        std::optional<Shortcut> recorded;
        size_t outcome;  // index in ShortcutKeyOutcome
    };
    // These indexes follow the alternative order of the ShortcutKeyOutcome variant; reordering the
    // variant breaks every expected index.
    const size_t modifierChange = 0, unknown = 1, cancel = 2, rejected = 3, recorded = 4;
    // Lock states become stored flags: Caps Lock adds kCapsLockFlag, and a keypad key gains
    // kNumericPadFlag while Num Lock itself is dropped. A press records only with Control, Alt or
    // Super, so Shift or Caps Lock alone is rejected. Escape cancels even with Control held.
    // Pressing a modifier key itself is only a modifier change, and a code outside the table is
    // unknown.
    const Case cases[] = {
        {"Alt+1", {kX1, kMod1, kSym1}, Shortcut{18, kOption}, recorded},
        {"Alt+1 with Caps Lock on", {kX1, kMod1 | kLock, kSym1}, Shortcut{18, kOption | kCapsLockFlag}, recorded},
        {"Ctrl+keypad 1, Num Lock dropped",
         {kXKeypad1, kControl | kNumLock, kSymKeypadEnd},
         Shortcut{83, Shortcut::kControl | kNumericPadFlag},
         recorded},
        {"Super+Shift+F5",
         {kXF5, kMod4 | kShift, kSymF5},
         Shortcut{96, Shortcut::kCommand | Shortcut::kShift},
         recorded},
        {"a alone", {kXA, 0, kSymA}, std::nullopt, rejected},
        {"Shift+A", {kXA, kShift, 0x41}, std::nullopt, rejected},
        {"Caps Lock on, a", {kXA, kLock, 0x41}, std::nullopt, rejected},
        {"Escape", {kXEscape, 0, kSymEscape}, std::nullopt, cancel},
        {"Ctrl+Escape still cancels", {kXEscape, kControl, kSymEscape}, std::nullopt, cancel},
        {"Alt pressed alone", {kXAltL, 0, kSymAltL}, std::nullopt, modifierChange},
        {"Alt pressed while Ctrl is held", {kXAltL, kControl, kSymAltL}, std::nullopt, modifierChange},
        {"Caps Lock pressed", {kXCapsLock, 0, kSymCapsLock}, std::nullopt, modifierChange},
        {"AltGr pressed", {kXAltGr, 0, kSymAltGr}, std::nullopt, modifierChange},
        {"a key the table does not know", {kXUnknown, kControl, 0x1008ff11}, std::nullopt, unknown},
    };
    for (const Case& c : cases) {
        const ShortcutKeyOutcome outcome = judgeShortcutKeyPress(c.press);
        EXPECT_EQ(outcome.index(), c.outcome) << c.what;
        EXPECT_EQ(recordedOf(outcome), c.recorded) << c.what;
    }
}

TEST(ShortcutKeyPressTest, ConflictsAreTheCombinationsThatRegisterTheSameHotKey) {
    const Shortcut altOne{18, kOption};
    struct Case {
        const char* what;
        Shortcut other;
        bool conflicting;
    };
    // Caps Lock and numeric-pad flags are ignored when comparing; a different key, or any
    // difference in Shift, Control or Alt, is no conflict.
    const Case cases[] = {
        {"the same", altOne, true},
        {"another key", Shortcut{19, kOption}, false},
        {"recorded with Caps Lock on", Shortcut{18, kOption | kCapsLockFlag}, true},
        {"with the numeric-pad bit", Shortcut{18, kOption | kNumericPadFlag}, true},
        {"with Shift as well", Shortcut{18, kOption | Shortcut::kShift}, false},
        {"with Control instead", Shortcut{18, Shortcut::kControl}, false},
    };
    for (const Case& c : cases) {
        // Checked both ways round, so the relation must be symmetric.
        EXPECT_EQ(registersSameHotKey(altOne, c.other), c.conflicting) << c.what;
        EXPECT_EQ(registersSameHotKey(c.other, altOne), c.conflicting) << c.what;
    }
}

class ShortcutRecorderViewTest : public ::testing::Test {
protected:
    // The shared core application is set up before the view is configured.
    void SetUp() override {
        testing::coreApplication();
        view.setKeyLayout(&layout);
        // Every test starts from Alt+2, key code 19.
        view.setShortcut(Shortcut{19, kOption});
        // Feeds each recorded shortcut back through setShortcut, so the later checks of shortcut()
        // and buttonText() see the recorded value.
        QObject::connect(&view, &ShortcutRecorderView::recordedShortcut,
                         [this](const Shortcut& shortcut) { view.setShortcut(shortcut); });
    }

    DigitsLayout layout;
    ShortcutRecorderView view;
};

TEST_F(ShortcutRecorderViewTest, AltOneIsStoredAndEndsCapturing) {
    QSignalSpy recorded(&view, &ShortcutRecorderView::recorded);
    EXPECT_EQ(view.buttonText(), "Alt+2");
    view.toggleCapture();
    EXPECT_TRUE(view.capturing());
    EXPECT_EQ(view.buttonText(), "按下组合键…");
    view.handleKeyPress({kXAltL, 0, kSymAltL});
    EXPECT_TRUE(view.capturing()) << "a lone Alt press is a modifier change";
    EXPECT_EQ(recorded.count(), 0);
    // Alt+1 records key code 18 with kOption and ends capture.
    view.handleKeyPress({kX1, kMod1, kSym1});
    EXPECT_FALSE(view.capturing());
    ASSERT_EQ(recorded.count(), 1);
    EXPECT_EQ(recorded.at(0).at(0).value<Shortcut>(), (Shortcut{18, kOption}));
    EXPECT_EQ(view.buttonText(), "Alt+1");
}

TEST_F(ShortcutRecorderViewTest, APressWithoutCommandOptionOrControlShowsTheHintUntilTheNextCapture) {
    view.toggleCapture();
    // Shift+A carries none of Control, Alt or Super, so capture goes on and the hint doubles as
    // the warning text.
    view.handleKeyPress({kXA, kShift, 0x41});
    EXPECT_TRUE(view.capturing());
    EXPECT_EQ(view.hint(), "至少要带一个 Ctrl / Alt / Super");
    EXPECT_EQ(view.warningText(), view.hint());
    view.handleKeyPress({kXEscape, 0, kSymEscape});
    EXPECT_FALSE(view.capturing());
    EXPECT_EQ(view.shortcut(), (Shortcut{19, kOption})) << "Escape leaves the shortcut";
    EXPECT_EQ(view.hint(), "至少要带一个 Ctrl / Alt / Super") << "the hint stays until the next capture";
    // Starting a new capture clears the hint.
    view.toggleCapture();
    EXPECT_EQ(view.hint(), "");
}

TEST_F(ShortcutRecorderViewTest, TwoClicksChangeNothing) {
    QSignalSpy recorded(&view, &ShortcutRecorderView::recorded);
    QSignalSpy capturing(&view, &ShortcutRecorderView::capturingChanged);
    view.toggleCapture();
    view.toggleCapture();
    EXPECT_FALSE(view.capturing());
    // Both toggles emit capturingChanged, one to start and one to stop, yet nothing is recorded
    // and the stored shortcut stays.
    EXPECT_EQ(capturing.count(), 2);
    EXPECT_EQ(recorded.count(), 0);
    EXPECT_EQ(view.shortcut(), (Shortcut{19, kOption}));
}

TEST_F(ShortcutRecorderViewTest, AnEqualOtherShortcutIsMarkedNotRefused) {
    QSignalSpy appearance(&view, &ShortcutRecorderView::appearanceChanged);
    // The other shortcut is compared only against the stored one; Alt+2 differs from Alt+1, so
    // there is no conflict yet.
    view.setConflictsWith(Shortcut{18, kOption});
    EXPECT_FALSE(view.isConflicting());
    view.toggleCapture();
    view.handleKeyPress({kX1, kMod1 | kLock, kSym1});
    EXPECT_EQ(view.shortcut(), (Shortcut{18, kOption | kCapsLockFlag})) << "the duplicate is stored";
    EXPECT_TRUE(view.isConflicting()) << "Caps Lock does not change the hot key";
    EXPECT_EQ(view.warningText(), "与另一个快捷键相同，两者不能同时生效");
    EXPECT_GT(appearance.count(), 0);
    // Clearing the other shortcut removes both the conflict and its warning.
    view.setConflictsWith(std::nullopt);
    EXPECT_FALSE(view.isConflicting());
    EXPECT_EQ(view.warningText(), "");
}

}  // namespace
}  // namespace tavix::app
