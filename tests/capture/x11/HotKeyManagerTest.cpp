#include "base/concurrency/HostClock.h"
#include "base/concurrency/MainThread.h"
#include "capture/HotKeyManager.h"
#include "platform/x11/KeyCodeTable.h"
#include "platform/x11/ModifierMasks.h"
#include "platform/x11/XTestKeyboard.h"
#include "platform/x11/XkbKeyLayout.h"
#include "support/CoreApplication.h"
#include "support/PrivateDisplayTest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <thread>
#include <vector>

namespace tavix {
namespace {

using Action = HotKeyManager::Action;
using namespace std::chrono_literals;

constexpr Shortcut kAlt1{18, Shortcut::kOption};
constexpr Shortcut kAlt2{19, Shortcut::kOption};
constexpr Shortcut kAlt3{20, Shortcut::kOption};
constexpr Shortcut kControlShift4{21, Shortcut::kControl | Shortcut::kShift};
constexpr Shortcut kCommand5{23, Shortcut::kCommand};
constexpr uint16_t kOptionKey = 58;
constexpr uint16_t kCapsLockKey = 57;
constexpr uint16_t kNumLockKey = 71;       // the keypad's clear key is Num Lock here
constexpr uint16_t kNumLockMask = 1 << 4;  // Mod2 in the test server's keymap

// Long enough for the server's auto-repeat (it starts after 660 ms) to send several repeats.
constexpr auto kHoldLongerThanRepeatDelay = 1500ms;
// A generous bound on a press reaching the main thread on a busy machine.
constexpr double kDeliverySeconds = 20;

int threadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// Each case on a display of its own: it presses keys, toggles the locks and holds combinations.
class HotKeyManagerTest : public testing::PrivateDisplayTest {
protected:
    struct Trigger {
        Action action;
        bool onMainThread;
        bool operator==(const Trigger&) const = default;
        friend void PrintTo(const Trigger& trigger, std::ostream* out) {
            *out << HotKeyManager::caseName(trigger.action) << (trigger.onMainThread ? "" : " (off the main thread)");
        }
    };

    void SetUp() override {
        testing::coreApplication();  // presses reach the main thread through its event loop
        PrivateDisplayTest::SetUp();
        if (HasFatalFailure()) return;
        auto keyboard = x11::XTestKeyboard::open(server_->display());
        ASSERT_TRUE(keyboard) << keyboard.error();
        keyboard_ = std::move(*keyboard);
        manager_ = std::make_unique<HotKeyManager>(layout_, server_->display());
        manager_->onTrigger = [this](Action action) { triggers_.push_back({action, isMainThread()}); };
    }

    // What another program holding the combination (with extra modifier bits) would get.
    bool helperCanGrab(const Shortcut& combination, uint16_t extraModifiers = 0) {
        return helper_->grabKey(*x11::xKeycodeForVirtualKey(combination.keyCode),
                                x11::xModifierMask(combination.modifierFlags) | extraModifiers);
    }

    // Turns the event loop until `count` triggers came in.
    bool waitForTriggers(size_t count) {
        const double deadline = hostNow() + kDeliverySeconds;
        QTimer wake;
        wake.start(10ms);
        while (triggers_.size() < count && hostNow() < deadline)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return triggers_.size() >= count;
    }

    // Presses a combination that no other step uses and waits for its trigger: presses reach the main
    // thread in order, so every trigger of the presses before has arrived by then.
    std::vector<Trigger> triggersUpToFence(Action fenceAction, const Shortcut& fence) {
        keyboard_->press(fence);
        const size_t before = triggers_.size();
        while (waitForTriggers(triggers_.size() + 1) && triggers_.back().action != fenceAction) {
        }
        EXPECT_GT(triggers_.size(), before) << "the fence press never arrived";
        return std::exchange(triggers_, {});
    }

    const x11::XkbKeyLayout layout_{nullptr};
    std::unique_ptr<x11::XTestKeyboard> keyboard_;
    std::unique_ptr<HotKeyManager> manager_;
    std::vector<Trigger> triggers_;
};

TEST_F(HotKeyManagerTest, RegisteringAgainHoldsOnlyTheSecondCallsCombinationsWithOneReadingThread) {
    const int threadsBefore = threadCount();
    EXPECT_TRUE(manager_->registerShortcuts(kAlt1, kAlt2).empty());
    EXPECT_EQ(threadCount(), threadsBefore + 1);
    EXPECT_TRUE(manager_->registerShortcuts(kControlShift4, kCommand5).empty());
    EXPECT_EQ(threadCount(), threadsBefore + 1);

    EXPECT_EQ(manager_->heldHotKeys()->combinations(), (std::vector<Shortcut>{kControlShift4, kCommand5}));
    EXPECT_TRUE(helperCanGrab(kAlt1));
    EXPECT_TRUE(helperCanGrab(kAlt2));
    // Held alone and with every lock.
    for (uint16_t locks : {0, int(x11::kLockMask), int(kNumLockMask), x11::kLockMask | kNumLockMask}) {
        EXPECT_FALSE(helperCanGrab(kControlShift4, locks)) << locks;
        EXPECT_FALSE(helperCanGrab(kCommand5, locks)) << locks;
    }

    manager_->unregisterAll();
    EXPECT_TRUE(manager_->heldHotKeys()->combinations().empty());
    EXPECT_TRUE(helperCanGrab(kControlShift4));
    EXPECT_EQ(threadCount(), threadsBefore + 1);
    manager_.reset();
    EXPECT_EQ(threadCount(), threadsBefore);
}

TEST_F(HotKeyManagerTest, ShortcutsThatCannotBeHotKeysFailAndGrabNothing) {
    constexpr Shortcut kShift1{18, Shortcut::kShift};
    constexpr Shortcut kBare2{19, 0};
    struct Case {
        Shortcut zoomIn, zoomOut;
        std::vector<Action> failed;
        std::vector<Shortcut> held;
        const char* why;
    };
    const Case cases[] = {
        {kShift1, kAlt2, {Action::zoomIn}, {kAlt2}, "shift alone"},
        {kAlt1, kBare2, {Action::zoomOut}, {kAlt1}, "no modifier"},
        {kShift1, kBare2, {Action::zoomIn, Action::zoomOut}, {}, "neither"},
        {{63, Shortcut::kOption}, kAlt2, {Action::zoomIn}, {kAlt2}, "a key code without a key here (fn)"},
        {kAlt1, kAlt1, {Action::zoomOut}, {kAlt1}, "the zoom-in combination again"},
    };
    for (const auto& [zoomIn, zoomOut, failed, held, why] : cases) {
        EXPECT_EQ(manager_->registerShortcuts(zoomIn, zoomOut), failed) << why;
        EXPECT_EQ(manager_->heldHotKeys()->combinations(), held) << why;
    }
    EXPECT_TRUE(helperCanGrab(kShift1));
    EXPECT_TRUE(helperCanGrab(kBare2));
    manager_->unregisterAll();
    EXPECT_TRUE(helperCanGrab(kAlt1));  // the repeated combination left nothing behind either
}

TEST_F(HotKeyManagerTest, ACombinationHeldByAnotherProgramFailsOnlyItsActionAndLeavesNoGrabBehind) {
    ASSERT_TRUE(helperCanGrab(kAlt2));  // the other program holds Alt+2, without the lock variants
    EXPECT_EQ(manager_->registerShortcuts(kAlt1, kAlt2), std::vector<Action>{Action::zoomOut});
    EXPECT_EQ(manager_->heldHotKeys()->combinations(), std::vector<Shortcut>{kAlt1});
    // The lock variants of Alt+2 that the manager did get were released again.
    EXPECT_TRUE(helperCanGrab(kAlt2, x11::kLockMask));
    EXPECT_TRUE(helperCanGrab(kAlt2, kNumLockMask));

    keyboard_->press(kAlt1);
    ASSERT_TRUE(waitForTriggers(1));
    EXPECT_EQ(triggers_, (std::vector<Trigger>{{Action::zoomIn, true}}));
    EXPECT_EQ(helper_->takeKeyPresses(), 0);
    keyboard_->press(kAlt2);
    EXPECT_EQ(helper_->takeKeyPresses(), 1);  // the other program's press
}

TEST_F(HotKeyManagerTest, EachPressFiresOnceOnTheMainThreadWhateverLocksAreOn) {
    ASSERT_TRUE(manager_->registerShortcuts(kAlt1, kControlShift4).empty());
    struct Case {
        std::vector<uint16_t> lockKeys;  // toggled before the presses
        uint16_t locksOn;                // then on
    };
    const Case cases[] = {
        {{}, 0},
        {{kCapsLockKey}, x11::kLockMask},
        {{kCapsLockKey, kNumLockKey}, kNumLockMask},
        {{kCapsLockKey}, x11::kLockMask | kNumLockMask},
    };
    for (const auto& [lockKeys, locksOn] : cases) {
        for (uint16_t lock : lockKeys) keyboard_->press({lock, 0});
        ASSERT_EQ(helper_->modifierState() & (x11::kLockMask | kNumLockMask), locksOn);
        keyboard_->press(kAlt1);
        keyboard_->press(kControlShift4);
        keyboard_->press(kAlt1);
        ASSERT_TRUE(waitForTriggers(3)) << locksOn;
        EXPECT_EQ(triggers_,
                  (std::vector<Trigger>{{Action::zoomIn, true}, {Action::zoomOut, true}, {Action::zoomIn, true}}))
            << locksOn;
        triggers_.clear();
    }
}

TEST_F(HotKeyManagerTest, AKeyHeldThroughAutoRepeatFiresOnce) {
    // The server does repeat a held key: another program's hot key sees the repeats.
    ASSERT_TRUE(helperCanGrab(kAlt3));
    keyboard_->keyDown(kOptionKey);
    keyboard_->keyDown(kAlt3.keyCode);
    keyboard_->sync();
    std::this_thread::sleep_for(kHoldLongerThanRepeatDelay);
    keyboard_->keyUp(kAlt3.keyCode);
    keyboard_->keyUp(kOptionKey);
    ASSERT_GT(helper_->takeKeyPresses(), 1);

    ASSERT_TRUE(manager_->registerShortcuts(kAlt1, kAlt2).empty());
    keyboard_->keyDown(kOptionKey);
    keyboard_->keyDown(kAlt1.keyCode);
    keyboard_->sync();
    std::this_thread::sleep_for(kHoldLongerThanRepeatDelay);
    keyboard_->keyUp(kAlt1.keyCode);
    keyboard_->keyUp(kOptionKey);
    EXPECT_EQ(triggersUpToFence(Action::zoomOut, kAlt2),
              (std::vector<Trigger>{{Action::zoomIn, true}, {Action::zoomOut, true}}));

    // Released and pressed again: a new press.
    keyboard_->press(kAlt1);
    EXPECT_EQ(triggersUpToFence(Action::zoomOut, kAlt2),
              (std::vector<Trigger>{{Action::zoomIn, true}, {Action::zoomOut, true}}));
}

TEST_F(HotKeyManagerTest, RolledPressesFireOnceEachAndTheNextPressFiresAgain) {
    ASSERT_TRUE(manager_->registerShortcuts(kAlt1, kAlt2).empty());
    // 2 goes down before 1 comes up and is held on: the manager's grab ends with the release of 1,
    // after which the repeats of 2 and its release go elsewhere.
    keyboard_->keyDown(kOptionKey);
    keyboard_->keyDown(kAlt1.keyCode);
    keyboard_->keyDown(kAlt2.keyCode);
    keyboard_->keyUp(kAlt1.keyCode);
    keyboard_->sync();
    std::this_thread::sleep_for(kHoldLongerThanRepeatDelay);
    keyboard_->keyUp(kAlt2.keyCode);
    keyboard_->keyUp(kOptionKey);
    keyboard_->press(kAlt2);
    EXPECT_EQ(triggersUpToFence(Action::zoomIn, kAlt1),
              (std::vector<Trigger>{
                  {Action::zoomIn, true}, {Action::zoomOut, true}, {Action::zoomOut, true}, {Action::zoomIn, true}}));
}

TEST_F(HotKeyManagerTest, WithoutAnXServerBothActionsFail) {
    ASSERT_TRUE(manager_->registerShortcuts(kAlt1, kAlt2).empty());
    server_.reset();  // the server goes away while the combinations are held
    EXPECT_EQ(manager_->registerShortcuts(kAlt1, kAlt2), (std::vector<Action>{Action::zoomIn, Action::zoomOut}));
    EXPECT_TRUE(manager_->heldHotKeys()->combinations().empty());

    HotKeyManager noDisplay(layout_, ":4999");
    EXPECT_EQ(noDisplay.registerShortcuts(kAlt1, kAlt2), (std::vector<Action>{Action::zoomIn, Action::zoomOut}));
}

}  // namespace
}  // namespace tavix
