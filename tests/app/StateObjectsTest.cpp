/*
 * Tests three state objects on the app side. CaptureToggles reads and writes capture switches in a
 * settings file and falls back to defaults when a value is missing or not a boolean.
 * ScopeSelection turns a kind plus a picked region or window into the CaptureScope a recording
 * starts with. It reads monitors and windows from a WindowSystem, exposes picks and the window
 * list as Qt properties, and watches windows so that a closed pick is dropped. MarkFlashState
 * clears a highlight only when the flash that ends is its own.
 */
#include "app/state/CaptureToggles.h"
#include "app/state/ScopeSelection.h"
#include "capture/MarkFlashState.h"
#include "model/support/SimulatedDesktop.h"
#include "support/CoreApplication.h"
#include "support/EventLoopWaits.h"
#include "support/ScratchFolder.h"

#include <QRectF>
#include <QSettings>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tavix::app {
namespace {

class CaptureTogglesTest : public ::testing::Test {
protected:
    testing::ScratchFolder scratch;
    // Each test gets its own settings file in a scratch folder, so two stores opened in one test
    // share state only through this file.
    QString file = QString::fromStdString((scratch.path() / "settings.ini").string());
};

TEST_F(CaptureTogglesTest, FreshSettingsGiveTheDefaultsAndAChangeSurvivesARelaunch) {
    {
        settings::SettingsStore store(file);
        CaptureToggles toggles(store);
        // Defaults: keyboard, microphone and system audio on, camera off.
        EXPECT_TRUE(toggles.keyboard());
        EXPECT_TRUE(toggles.microphone());
        EXPECT_TRUE(toggles.systemAudio());
        EXPECT_FALSE(toggles.camera());
        toggles.setCamera(true);
        toggles.setMicrophone(false);
    }
    settings::SettingsStore store(file);
    CaptureToggles relaunched(store);
    EXPECT_TRUE(relaunched.camera());
    EXPECT_FALSE(relaunched.microphone());
    EXPECT_TRUE(relaunched.keyboard());
}

TEST_F(CaptureTogglesTest, AValueThatIsNoBooleanGivesTheDefaultUntilTheNextAssignment) {
    {
        // Written through QSettings directly to plant a string and an integer where booleans
        // belong; the inner scope closes it before the store opens the file.
        QSettings raw(file, QSettings::IniFormat);
        raw.setValue("capture.camera", "yes");
        raw.setValue("capture.keyboard", 7);
    }
    settings::SettingsStore store(file);
    CaptureToggles toggles(store);
    // Neither "yes" nor 7 counts as a boolean, so both read as their defaults.
    EXPECT_FALSE(toggles.camera());
    EXPECT_TRUE(toggles.keyboard());
    // Assigning replaces the bad value with a real boolean, even though false is already what the
    // getter reported.
    toggles.setCamera(false);
    EXPECT_EQ(store.boolValue("capture.camera"), false);
}

TEST_F(CaptureTogglesTest, AssigningTheCurrentValueWritesItButNotifiesNobody) {
    settings::SettingsStore store(file);
    CaptureToggles toggles(store);
    QSignalSpy changed(&toggles, &CaptureToggles::systemAudioChanged);
    // Nothing is stored yet, and true equals the default, so the assignment writes the key yet
    // emits no change.
    EXPECT_FALSE(store.contains("capture.systemAudio"));
    toggles.setSystemAudio(true);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(store.boolValue("capture.systemAudio"), true);
    toggles.setSystemAudio(false);
    EXPECT_EQ(changed.count(), 1);
}

class ScopeSelectionTest : public ::testing::Test {
protected:
    ScopeSelectionTest() {
        // Two monitors: 71 is primary at the origin and 72 sits to its right at x 1920.
        desktop->desktop.monitors = {{Rect{0, 0, 1920, 1080}, 71u, true}, {Rect{1920, 0, 1280, 1024}, 72u, false}};
    }
    std::shared_ptr<testing::SimulatedDesktop> desktop = std::make_shared<testing::SimulatedDesktop>();
    ScopeSelection selection{desktop};
    // The fields are id, title, app name, frame and process id, as the property row below reads
    // them back.
    CaptureScope::WindowChoice editorWindow{42, "notes.txt", "Editor", Rect{10, 10, 800, 600}, 500};
};

TEST_F(ScopeSelectionTest, ResolvesToThePickOfItsKindOrElseTheMainDisplay) {
    EXPECT_EQ(selection.kindText(), "全屏");
    // The default full-screen kind is ready at once and resolves to the primary display, 71.
    EXPECT_TRUE(selection.isReady());
    EXPECT_EQ(selection.resolvedScope(), CaptureScope::display(71));

    selection.setKind(ScopeSelection::Kind::region);
    // A region kind without a pick is not ready, yet it still resolves to the primary display.
    EXPECT_FALSE(selection.isReady());
    EXPECT_EQ(selection.resolvedScope(), CaptureScope::display(71));
    selection.setPickedRegion(Rect{100, 100, 300, 200});
    EXPECT_TRUE(selection.isReady());
    EXPECT_EQ(selection.resolvedScope(), CaptureScope::display(71));  // no display named yet
    // Naming display 72 makes the region resolve there with the picked rectangle.
    selection.setPickedRegionDisplay(72);
    EXPECT_EQ(selection.resolvedScope(), CaptureScope::region(72, Rect{100, 100, 300, 200}));

    selection.setKind(ScopeSelection::Kind::window);
    // Switching to the window kind sets the region pick aside, and readiness now waits for a
    // window.
    EXPECT_FALSE(selection.isReady());
    selection.setPickedWindow(editorWindow);
    EXPECT_TRUE(selection.isReady());
    EXPECT_EQ(selection.resolvedScope(), CaptureScope::window(42));
}

TEST_F(ScopeSelectionTest, NotifiesOnlyWhenAValueDiffers) {
    QSignalSpy kind(&selection, &ScopeSelection::kindChanged);
    QSignalSpy window(&selection, &ScopeSelection::pickedWindowChanged);
    QSignalSpy ready(&selection, &ScopeSelection::readinessChanged);
    // Setting the current title or an unknown one emits nothing.
    selection.setKindText("全屏");
    selection.setKindText("everything");
    EXPECT_EQ(kind.count(), 0);
    selection.setKindText("窗口");
    EXPECT_EQ(kind.count(), 1);
    selection.setPickedWindow(editorWindow);
    selection.setPickedWindow(editorWindow);
    EXPECT_EQ(window.count(), 1);
    auto renamed = editorWindow;
    renamed.title = "notes.txt (changed)";
    // A changed title counts as a different window.
    selection.setPickedWindow(renamed);
    EXPECT_EQ(window.count(), 2);
    // There is one readinessChanged per differing kind or window change, three in all. It even
    // fires for the rename, which leaves readiness true.
    EXPECT_EQ(ready.count(), 3);
    EXPECT_EQ(ScopeSelection::kindTitles(), (QStringList{"全屏", "窗口", "选区"}));
}

TEST_F(ScopeSelectionTest, RefreshWindowsFillsTheListOnTheMainThread) {
    testing::coreApplication();
    // DesktopWindow lists the process id before the frame, unlike WindowChoice.
    desktop->windowList = std::vector<DesktopWindow>{{7, "Terminal", "xterm", 900, Rect{0, 0, 640, 480}}};
    QSignalSpy listed(&selection, &ScopeSelection::windowListChanged);
    selection.refreshWindows();
    // refreshWindows delivers its list later on the event loop, so the test pumps events until
    // windowListChanged arrives.
    ASSERT_TRUE(testing::processEventsUntil([&] { return listed.count() == 1; }, 10000));
    ASSERT_EQ(selection.windowList().size(), 1u);
    EXPECT_EQ(selection.windowList()[0].id, 7u);
    EXPECT_EQ(selection.windowList()[0].appName, "xterm");
}

TEST_F(ScopeSelectionTest, ViewsReadThePicksAndTheListAndPickARowById) {
    // Before any pick, both pick properties are null variants and the list is empty.
    EXPECT_TRUE(selection.property("pickedWindow").isNull());
    EXPECT_TRUE(selection.property("pickedRegion").isNull());
    EXPECT_TRUE(selection.property("windowList").toList().isEmpty());

    selection.setWindowList({editorWindow});
    // Each listed window becomes a map with keys id, title, appName, frame and pid for the views.
    const QVariantList listed = selection.property("windowList").toList();
    ASSERT_EQ(listed.size(), 1);
    const QVariantMap row = listed[0].toMap();
    EXPECT_EQ(row["id"].toUInt(), 42u);
    EXPECT_EQ(row["title"].toString(), "notes.txt");
    EXPECT_EQ(row["appName"].toString(), "Editor");
    EXPECT_EQ(row["frame"].toRectF(), QRectF(10, 10, 800, 600));
    EXPECT_EQ(row["pid"].toInt(), 500);

    QSignalSpy picked(&selection, &ScopeSelection::pickedWindowChanged);
    // pickWindow picks only from the current list; otherwise it returns false and emits nothing.
    EXPECT_FALSE(selection.pickWindow(7)) << "not listed";
    EXPECT_EQ(picked.count(), 0);
    EXPECT_TRUE(selection.pickWindow(42));
    EXPECT_EQ(selection.pickedWindow(), editorWindow);
    // The picked-window property is the same map as its list row.
    EXPECT_EQ(selection.property("pickedWindow").toMap(), row);
    EXPECT_EQ(picked.count(), 1);

    selection.setPickedRegion(Rect{100, 50, 400, 300});
    EXPECT_EQ(selection.property("pickedRegion").toRectF(), QRectF(100, 50, 400, 300));
}

// A region is kept with its display, at its place on it: whichever monitor is primary by the start, it is recorded
// there; where its display is gone it names that display still (the start refuses it), never the main display or
// another. Dragged on the second monitor from root pixel (2200, 200), 600 x 400.
TEST_F(ScopeSelectionTest, ARegionIsRecordedWhereItWasPickedOnItsDisplay) {
    const DesktopMonitor first{Rect{0, 0, 1920, 1080}, 71u, true};
    const DesktopMonitor second{Rect{1920, 0, 1920, 1080}, 72u, false};
    desktop->desktop.monitors = {first, second};
    selection.setKind(ScopeSelection::Kind::region);
    // The pick is given in root coordinates while 72 starts at x 1920, so it is kept as an offset
    // of 280, 480 on display 72.
    selection.takeRegionResult(CaptureScope::region(72, Rect{2200, 480, 600, 400}));
    struct Arrangement {
        const char* name;
        std::vector<DesktopMonitor> monitors;
        CaptureScope resolved;
    };
    // A region resolves as 72's current x minus the primary's x, plus the kept offset. With 72
    // primary: 1920 - 1920 + 280 = 280. With 72 at 0 and primary 71 at 1920: 0 - 1920 + 280 =
    // -1640. Without 72 the rectangle first given is kept.
    const Arrangement arrangements[] = {
        {"as picked", {first, second}, CaptureScope::region(72, Rect{2200, 480, 600, 400})},
        {"the second made primary",
         {{first.pixels, 71u, false}, {second.pixels, 72u, true}},
         CaptureScope::region(72, Rect{280, 480, 600, 400})},
        {"the second moved left of the first",
         {{Rect{1920, 0, 1920, 1080}, 71u, true}, {Rect{0, 0, 1920, 1080}, 72u, false}},
         CaptureScope::region(72, Rect{-1640, 480, 600, 400})},
        {"the second gone, with the first primary", {first}, CaptureScope::region(72, Rect{2200, 480, 600, 400})},
    };
    for (const Arrangement& a : arrangements) {
        desktop->desktop.monitors = a.monitors;
        EXPECT_EQ(selection.resolvedScope(), a.resolved) << a.name;
    }
    // Picked anew after the second was made primary: the same numbers are another place now.
    desktop->desktop.monitors = {{first.pixels, 71u, false}, {second.pixels, 72u, true}};
    // With 72 primary, its origin counts as zero, so 2200 is kept as an offset of 2200. Once 71 is
    // primary again, 72 starts at 1920 and the region resolves at 4120.
    selection.takeRegionResult(CaptureScope::region(72, Rect{2200, 480, 600, 400}));
    desktop->desktop.monitors = {first, second};
    EXPECT_EQ(selection.resolvedScope(), CaptureScope::region(72, Rect{4120, 480, 600, 400}));
}

// A desktop that tells of its windows' changes when the test says so, as the X display's watch does.
struct WatchedDesktop final : WindowSystem {
    // Every read goes to a SimulatedDesktop, while the callbacks given to watchWindows are kept so
    // the test can fire closed and listChanged by hand. Each Watch writes the followed window ID
    // into the desktop's followed field.
    struct Watch final : WindowWatch {
        explicit Watch(std::optional<uint32_t>& followed) : followed(followed) {}
        void follow(std::optional<uint32_t> windowID) override { followed = windowID; }
        std::optional<uint32_t>& followed;
    };
    DesktopLayout layout() const override { return plain.layout(); }
    std::optional<Rect> windowPixels(uint32_t windowID) const override { return plain.windowPixels(windowID); }
    std::optional<std::vector<DesktopWindow>> windows() const override { return plain.windows(); }
    std::unique_ptr<WindowWatch> watchWindows(WindowChanges told) const override {
        changes = std::move(told);
        return std::make_unique<Watch>(followed);
    }

    testing::SimulatedDesktop plain;
    // These are mutable because watchWindows is const, yet it must keep the callbacks and the
    // followed ID.
    mutable WindowChanges changes;
    mutable std::optional<uint32_t> followed;
};

// The picked window that closes is no longer picked, at once: the window kind waits for another pick and says which
// closed, a start asks for no window (never the main display), and the list drops it. Another pick is followed.
TEST(ScopeSelectionWatchTest, APickedWindowThatClosesIsDroppedAndTheListForgetsIt) {
    testing::coreApplication();
    auto desktop = std::make_shared<WatchedDesktop>();
    desktop->plain.desktop.monitors = {{Rect{0, 0, 1920, 1080}, 71u, true}};
    desktop->plain.windowAreas = {{42, Rect{10, 10, 800, 600}}, {43, Rect{20, 20, 640, 480}}};
    ScopeSelection selection(desktop);
    // The selection sets up its watch while it is being built.
    ASSERT_TRUE(desktop->changes.closed && desktop->changes.listChanged) << "the windows are not watched";
    const CaptureScope::WindowChoice victim{42, "victim", "XTerm", Rect{10, 10, 800, 600}, 900};
    const CaptureScope::WindowChoice other{43, "other", "XTerm", Rect{20, 20, 640, 480}, 901};
    selection.setWindowList({victim, other});
    selection.setKind(ScopeSelection::Kind::window);
    ASSERT_TRUE(selection.pickWindow(42));
    // Picking a window makes the watch follow its ID.
    EXPECT_EQ(desktop->followed, 42u);

    QSignalSpy ready(&selection, &ScopeSelection::readinessChanged);
    desktop->plain.windowAreas.erase(42);
    desktop->changes.closed(42);  // told on the watch's thread, heard on the main one
    // The drop reaches the selection on the main thread, so the test spins the event loop until
    // the pick is gone.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !selection.pickedWindow(); }, 5000));
    EXPECT_EQ(selection.closedWindow(), victim);
    EXPECT_FALSE(selection.isReady());
    EXPECT_GE(ready.count(), 1);
    EXPECT_EQ(selection.resolvedScope(), CaptureScope::window(ScopeSelection::kNoWindow));
    // Only the closed entry leaves the list.
    EXPECT_EQ(selection.windowList(), std::vector<CaptureScope::WindowChoice>{other});
    // Following stops once nothing is picked.
    EXPECT_EQ(desktop->followed, std::nullopt);

    ASSERT_TRUE(selection.pickWindow(43));
    // A fresh pick clears the closed-window record and is followed.
    EXPECT_EQ(selection.closedWindow(), std::nullopt);
    EXPECT_EQ(desktop->followed, 43u);
    EXPECT_EQ(selection.resolvedScope(), CaptureScope::window(43));

    // A change of the list is read again once the burst has settled.
    desktop->plain.windowList = std::vector<DesktopWindow>{{44, "new", "XTerm", 902, Rect{0, 0, 640, 480}}};
    QSignalSpy listed(&selection, &ScopeSelection::windowListChanged);
    // Five list changes come in a row; the test asks only for at least one reread, and that it
    // shows the new list.
    for (int i = 0; i < 5; ++i) desktop->changes.listChanged();
    ASSERT_TRUE(testing::processEventsUntil([&] { return listed.count() >= 1; }, 5000));
    ASSERT_EQ(selection.windowList().size(), 1u);
    EXPECT_EQ(selection.windowList()[0].id, 44u);
}

// When the pick is looked at again (at a start, after a recording), a window gone is dropped, and so is one whose ID
// now names another program's window (the X server hands a closed client's IDs to the next); a new title is the same
// window.
TEST_F(ScopeSelectionTest, APickWhoseIDNamesAnotherProgramsWindowNowIsDropped) {
    struct PickCase {
        const char* name;
        std::optional<DesktopWindow> listed;  // what the window list says of ID 42 now; nothing: no such window
        bool kept;
    };
    const PickCase cases[] = {
        {"the same window", DesktopWindow{42, "notes.txt", "Editor", 500, Rect{10, 10, 800, 600}}, true},
        {"the same window, titled anew", DesktopWindow{42, "todo.txt — edited", "Editor", 500, Rect{10, 10, 800, 600}},
         true},
        {"the same window, its process unknown now", DesktopWindow{42, "notes.txt", "Editor", std::nullopt, Rect{}},
         true},
        {"another application's", DesktopWindow{42, "victim2", "XTerm", 500, Rect{10, 10, 800, 600}}, false},
        {"another process of the application", DesktopWindow{42, "notes.txt", "Editor", 501, Rect{10, 10, 800, 600}},
         false},
        {"closed", std::nullopt, false},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the desktop from empty, so ID 42 is closed unless the case lists it.
        desktop->windowAreas.clear();
        desktop->windowList = std::vector<DesktopWindow>{};
        if (c.listed) {
            desktop->windowAreas[42] = c.listed->pixels;
            desktop->windowList->push_back(*c.listed);
        }
        selection.setPickedWindow(editorWindow);
        // The pick is kept when ID, app name and process match, or when the process is now
        // unknown; a new title does not matter. A different app or process id, or no window, drops
        // it and sets closedWindow.
        selection.dropClosedPickedWindow();
        EXPECT_EQ(selection.pickedWindow().has_value(), c.kept);
        EXPECT_EQ(selection.closedWindow().has_value(), !c.kept);
    }
}

TEST(MarkFlashStateTest, TheFirstFlashEndingKeepsASecondMarksHighlight) {
    const MarkFlashState first = MarkFlashState::lit(RecordedEvent::Kind::zoomIn, 1);
    // afterFlashOf(n) clears the state only when n is the flash that lit it, so an earlier flash
    // ending leaves a later highlight.
    EXPECT_EQ(first.afterFlashOf(1), MarkFlashState{});
    const MarkFlashState second = MarkFlashState::lit(RecordedEvent::Kind::zoomOut, 2);
    EXPECT_EQ(second.afterFlashOf(1), second);
    EXPECT_EQ(second.afterFlashOf(2), MarkFlashState{});
    EXPECT_NE(first, second);
}

}  // namespace
}  // namespace tavix::app
