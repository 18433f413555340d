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
    QString file = QString::fromStdString((scratch.path() / "settings.ini").string());
};

TEST_F(CaptureTogglesTest, FreshSettingsGiveTheDefaultsAndAChangeSurvivesARelaunch) {
    {
        settings::SettingsStore store(file);
        CaptureToggles toggles(store);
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
        QSettings raw(file, QSettings::IniFormat);
        raw.setValue("capture.camera", "yes");
        raw.setValue("capture.keyboard", 7);
    }
    settings::SettingsStore store(file);
    CaptureToggles toggles(store);
    EXPECT_FALSE(toggles.camera());
    EXPECT_TRUE(toggles.keyboard());
    toggles.setCamera(false);
    EXPECT_EQ(store.boolValue("capture.camera"), false);
}

TEST_F(CaptureTogglesTest, AssigningTheCurrentValueWritesItButNotifiesNobody) {
    settings::SettingsStore store(file);
    CaptureToggles toggles(store);
    QSignalSpy changed(&toggles, &CaptureToggles::systemAudioChanged);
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
        desktop->desktop.monitors = {{Rect{0, 0, 1920, 1080}, 71u, true}, {Rect{1920, 0, 1280, 1024}, 72u, false}};
    }
    std::shared_ptr<testing::SimulatedDesktop> desktop = std::make_shared<testing::SimulatedDesktop>();
    ScopeSelection selection{desktop};
    CaptureScope::WindowChoice editorWindow{42, "notes.txt", "Editor", Rect{10, 10, 800, 600}, 500};
};

TEST_F(ScopeSelectionTest, ResolvesToThePickOfItsKindOrElseTheMainDisplay) {
    EXPECT_EQ(selection.kindText(), "全屏");
    EXPECT_TRUE(selection.isReady());
    EXPECT_EQ(selection.resolvedScope(), CaptureScope::display(71));

    selection.setKind(ScopeSelection::Kind::region);
    EXPECT_FALSE(selection.isReady());
    EXPECT_EQ(selection.resolvedScope(), CaptureScope::display(71));
    selection.setPickedRegion(Rect{100, 100, 300, 200});
    EXPECT_TRUE(selection.isReady());
    EXPECT_EQ(selection.resolvedScope(), CaptureScope::display(71));  // no display named yet
    selection.setPickedRegionDisplay(72);
    EXPECT_EQ(selection.resolvedScope(), CaptureScope::region(72, Rect{100, 100, 300, 200}));

    selection.setKind(ScopeSelection::Kind::window);
    EXPECT_FALSE(selection.isReady());
    selection.setPickedWindow(editorWindow);
    EXPECT_TRUE(selection.isReady());
    EXPECT_EQ(selection.resolvedScope(), CaptureScope::window(42));
}

TEST_F(ScopeSelectionTest, NotifiesOnlyWhenAValueDiffers) {
    QSignalSpy kind(&selection, &ScopeSelection::kindChanged);
    QSignalSpy window(&selection, &ScopeSelection::pickedWindowChanged);
    QSignalSpy ready(&selection, &ScopeSelection::readinessChanged);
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
    selection.setPickedWindow(renamed);
    EXPECT_EQ(window.count(), 2);
    EXPECT_EQ(ready.count(), 3);
    EXPECT_EQ(ScopeSelection::kindTitles(), (QStringList{"全屏", "窗口", "选区"}));
}

TEST_F(ScopeSelectionTest, RefreshWindowsFillsTheListOnTheMainThread) {
    testing::coreApplication();
    desktop->windowList = std::vector<DesktopWindow>{{7, "Terminal", "xterm", 900, Rect{0, 0, 640, 480}}};
    QSignalSpy listed(&selection, &ScopeSelection::windowListChanged);
    selection.refreshWindows();
    ASSERT_TRUE(testing::processEventsUntil([&] { return listed.count() == 1; }, 10000));
    ASSERT_EQ(selection.windowList().size(), 1u);
    EXPECT_EQ(selection.windowList()[0].id, 7u);
    EXPECT_EQ(selection.windowList()[0].appName, "xterm");
}

TEST_F(ScopeSelectionTest, ViewsReadThePicksAndTheListAndPickARowById) {
    EXPECT_TRUE(selection.property("pickedWindow").isNull());
    EXPECT_TRUE(selection.property("pickedRegion").isNull());
    EXPECT_TRUE(selection.property("windowList").toList().isEmpty());

    selection.setWindowList({editorWindow});
    const QVariantList listed = selection.property("windowList").toList();
    ASSERT_EQ(listed.size(), 1);
    const QVariantMap row = listed[0].toMap();
    EXPECT_EQ(row["id"].toUInt(), 42u);
    EXPECT_EQ(row["title"].toString(), "notes.txt");
    EXPECT_EQ(row["appName"].toString(), "Editor");
    EXPECT_EQ(row["frame"].toRectF(), QRectF(10, 10, 800, 600));
    EXPECT_EQ(row["pid"].toInt(), 500);

    QSignalSpy picked(&selection, &ScopeSelection::pickedWindowChanged);
    EXPECT_FALSE(selection.pickWindow(7)) << "not listed";
    EXPECT_EQ(picked.count(), 0);
    EXPECT_TRUE(selection.pickWindow(42));
    EXPECT_EQ(selection.pickedWindow(), editorWindow);
    EXPECT_EQ(selection.property("pickedWindow").toMap(), row);
    EXPECT_EQ(picked.count(), 1);

    selection.setPickedRegion(Rect{100, 50, 400, 300});
    EXPECT_EQ(selection.property("pickedRegion").toRectF(), QRectF(100, 50, 400, 300));
}

TEST(MarkFlashStateTest, TheFirstFlashEndingKeepsASecondMarksHighlight) {
    const MarkFlashState first = MarkFlashState::lit(RecordedEvent::Kind::zoomIn, 1);
    EXPECT_EQ(first.afterFlashOf(1), MarkFlashState{});
    const MarkFlashState second = MarkFlashState::lit(RecordedEvent::Kind::zoomOut, 2);
    EXPECT_EQ(second.afterFlashOf(1), second);
    EXPECT_EQ(second.afterFlashOf(2), MarkFlashState{});
    EXPECT_NE(first, second);
}

}  // namespace
}  // namespace tavix::app
