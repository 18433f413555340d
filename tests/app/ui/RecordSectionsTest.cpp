// The recording page's scope, camera-mode and capture-toggles sections in a real window with real pointer
// input: the window list filled from this display's windows (two helper programs' windows, or none), a
// picked row, the region row, the two camera-mode tiles and the chips with their hint lines under scripted
// permissions. Screenshots go to recorder/.
#include "app/recorder/CaptureTogglesSectionModel.h"
#include "app/recorder/RecordSectionsSetup.h"
#include "app/recorder/ScopeSectionModel.h"
#include "app/state/CaptureToggles.h"
#include "app/state/ScopeSelection.h"
#include "app/support/ScriptedPermissions.h"
#include "capture/RecordingSession.h"
#include "capture/SessionDesktop.h"
#include "model/library/RecordingLibrary.h"
#include "platform/camera/SyntheticCameraSource.h"
#include "support/ScratchFolder.h"
#include "support/TestWindowProcess.h"
#include "support/ui/UiWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>

namespace tavix::app {
namespace {

using testing::TestWindowProcess;
using testing::UiWindow;
using Status = PermissionManager::Status;
using PKind = PermissionManager::Kind;

// The three sections as the page stacks them: 16 pt in, 16 pt apart, on the page's background.
constexpr char kHost[] = R"(
import QtQuick
import Tavix
import Tavix.Look as Look

Rectangle {
    id: host
    required property QtObject scopeSel
    required property QtObject toggles
    required property QtObject permissions
    property QtObject session: null
    property string cameraModeRaw: "放大"
    color: Look.Palette.well

    Column {
        x: 16
        y: 16
        width: host.width - 32
        spacing: 16

        RecordScopeSection {
            objectName: "scopeSection"
            width: parent.width
            scopeSel: host.scopeSel
            session: host.session
        }
        CameraModeSection {
            objectName: "cameraModeSection"
            width: parent.width
            session: host.session
            cameraModeRaw: host.cameraModeRaw
            onCameraModeChosen: raw => host.cameraModeRaw = raw
        }
        CaptureTogglesSection {
            objectName: "captureTogglesSection"
            width: parent.width
            toggles: host.toggles
            permissions: host.permissions
        }
    }
}
)";
constexpr QSize kPageSize{380, 640};  // the recording page's width

// Compares only the red, green and blue channels, each within `tolerance` (4 by default), ignoring
// alpha; for example (26,26,26) matches (25,25,25) but not (31,25,25).
bool near(const QColor& a, const QColor& b, int tolerance = 4) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Members are built in declaration order and each later one leans on an earlier one: the desktop
// on `display`, `windowSystem` on the desktop, `selection` on `windowSystem`, the store on
// `scratch` and `toggles` on the store, so reordering them would hand a constructor an unbuilt
// object.
class RecordSectionsTest : public ::testing::Test {
protected:
    // Loads the host with the three required objects, lets the engine setup register the sections
    // against this display's window system, finds the scope section's model by its object name and
    // waits two frames so the column has laid out before any item is measured or clicked.
    void show() {
        ui = UiWindow::loadText(kHost, kPageSize,
                                {{"scopeSel", QVariant::fromValue<QObject*>(&selection)},
                                 {"toggles", QVariant::fromValue<QObject*>(&toggles)},
                                 {"permissions", QVariant::fromValue<QObject*>(&permissions)}},
                                [this](QQmlEngine& engine) { prepareRecordSections(engine, windowSystem); });
        ASSERT_TRUE(ui);
        scope = qobject_cast<ScopeSectionModel*>(ui->object(ui->root(), "scopeSectionModel"));
        ASSERT_TRUE(scope);
        ui->waitFrames(2);
    }
    QString text(const QString& objectName) { return ui->item(objectName)->property("text").toString(); }

    std::string display = std::getenv("DISPLAY");
    SessionDesktop desktop{display};
    // Aliasing constructor with an empty owner: the pointer refers to `desktop`'s window system
    // without owning it, and `desktop`, declared earlier, is destroyed after `selection` and the
    // window.
    std::shared_ptr<const WindowSystem> windowSystem{std::shared_ptr<void>(), &desktop.windows()};
    ScopeSelection selection{windowSystem};
    testing::ScratchFolder scratch;
    // The settings file lives in the scratch folder, so the toggles start from whatever defaults
    // the store gives an absent file.
    settings::SettingsStore store{QString::fromStdString((scratch.path() / "settings.ini").string())};
    CaptureToggles toggles{store};
    testing::ScriptedPermissions permissions;
    std::unique_ptr<UiWindow> ui;
    // Stays null until `show()` finds the model; every test calls `show()` before reading it.
    ScopeSectionModel* scope = nullptr;
};

// Two helper programs give this display known windows; the fresh page selects the 全屏 tab with the
// picker and the region row hidden.
TEST_F(RecordSectionsTest, TheWindowTabListsThisDisplaysWindowsAndAClickedRowBecomesTheHeader) {
    const TestWindowProcess editor(display, Rect{400, 60, 640, 480}, "notes.txt", "Editor");
    const TestWindowProcess terminal(display, Rect{420, 200, 500, 300}, "bash — build", "Terminal");
    show();
    EXPECT_EQ(ui->item("scopeTab_全屏")->property("selected").toBool(), true);
    EXPECT_FALSE(ui->item("windowPicker")->isVisible());
    EXPECT_FALSE(ui->item("regionRow")->isVisible());
    ui->screenshot("recorder", "sections-fresh");

    ui->click(ui->item("scopeTab_窗口"));
    EXPECT_EQ(selection.kind(), ScopeSelection::Kind::window);
    const QString editorRow = "windowRow_" + QString::number(editor.window());
    // Exactly two rows are expected, so the list counts only the helper windows and not the test's
    // own host window.
    ASSERT_TRUE(ui->waitUntil([&] { return scope->windows().size() == 2; }));
    ui->waitFrames(2);
    EXPECT_EQ(text("windowPickerHeaderText"), "选择一个窗口");
    // The list's background at (3,3) is checked against 0.1 gray, within the default tolerance of
    // 4.
    EXPECT_TRUE(near(ui->pixel(ui->item("windowList"), {3, 3}), QColor::fromRgbF(0.1, 0.1, 0.1)));
    // The chevron reads 0° while the list is open and −90° once a pick collapses it.
    EXPECT_EQ(ui->item("windowPickerChevron")->rotation(), 0);
    EXPECT_FALSE(ui->item("noWindowsText")->isVisible());
    ui->hover(ui->item(editorRow));
    // The 250 ms wait lets the hover shine settle before the screenshot; the same wait follows
    // `leave()` later.
    ui->waitMs(250);
    ui->screenshot("recorder", "scope-window-list");

    ui->click(ui->item(editorRow));
    ASSERT_TRUE(selection.pickedWindow());
    EXPECT_EQ(selection.pickedWindow()->id, editor.window());
    // The header shows the picked window as application name, a dot, then title.
    EXPECT_EQ(text("windowPickerHeaderText"), "Editor · notes.txt");
    ASSERT_TRUE(ui->waitUntil([&] { return !ui->item("windowList")->isVisible(); }));
    EXPECT_EQ(ui->item("windowPickerChevron")->rotation(), -90);
    ui->leave();
    ui->waitMs(250);
    ui->screenshot("recorder", "scope-window-picked");

    // Reopening from the header fetches again; a list taller than 40 means rows have been laid out
    // again.
    ui->click(ui->item("windowPickerHeader"));  // opens again, fetching again
    ASSERT_TRUE(ui->waitUntil([&] { return ui->item("windowList")->height() > 40; }));
}

TEST_F(RecordSectionsTest, AnEmptyWindowListSaysSo) {
    show();
    ui->click(ui->item("scopeTab_窗口"));
    // With no helper windows the list ends empty and its placeholder text shows instead of rows.
    ASSERT_TRUE(ui->waitUntil([&] { return ui->item("noWindowsText")->isVisible(); }));
    ui->waitMs(300);
    EXPECT_TRUE(scope->windows().isEmpty());
    ui->screenshot("recorder", "scope-window-list-empty");
}

TEST_F(RecordSectionsTest, TheRegionTabAndButtonStartTheSelectionWhichBringsTheWindowBackWithTheRegion) {
    show();
    // The selection a user would drag out: the window is away meanwhile; the test ends it.
    std::function<void(std::optional<CaptureScope>)> finish;
    // The picker only keeps the completion, so no overlay appears and the test decides when and
    // how the selection ends.
    selection.setRegionPicker([&](auto completion) { finish = std::move(completion); });
    // This `display` shadows the fixture's string member and holds the first monitor's numeric ID
    // for the region scope.
    const uint32_t display = *desktop.windows().layout().monitors.front().displayID;

    ui->click(ui->item("scopeTab_选区"));
    ASSERT_TRUE(finish) << "the region tab without a region starts the selection";
    EXPECT_FALSE(ui->window().isVisible()) << "the window makes way for the overlay";
    // `std::exchange` clears `finish` before calling it, so the later `ASSERT_TRUE(finish)` proves
    // the button started a new selection rather than reusing this one.
    std::exchange(finish, nullptr)(std::nullopt);  // cancelled with no region before: back to the display
    ASSERT_TRUE(ui->waitUntil([&] { return ui->window().isVisible(); }));
    EXPECT_EQ(selection.kind(), ScopeSelection::Kind::display);

    // Setting the kind directly gives the region tab with no picked region, the state the row's
    // "还没框选" text describes.
    selection.setKind(ScopeSelection::Kind::region);  // as shown on return from a cancel with an earlier pick
    ui->waitMs(250);
    EXPECT_EQ(text("regionSizeText"), "还没框选");
    EXPECT_EQ(ui->item("regionButton")->property("label").toString(), "框选…");
    ui->screenshot("recorder", "scope-region-none");

    ui->click(ui->item("regionButton"));
    ASSERT_TRUE(finish) << "the button starts the selection";
    std::exchange(finish, nullptr)(CaptureScope::region(display, Rect{100, 100, 640, 360}));
    ASSERT_TRUE(ui->waitUntil([&] { return ui->window().isVisible(); }));
    ui->waitFrames(2);
    EXPECT_EQ(selection.kind(), ScopeSelection::Kind::region);
    // The size text is width × height of the picked rectangle, here 640 × 360.
    EXPECT_EQ(text("regionSizeText"), "640 × 360");  // this display's scale is 1
    EXPECT_EQ(ui->item("regionButton")->property("label").toString(), "重新框选");
    ui->leave();
    ui->waitMs(250);
    ui->screenshot("recorder", "scope-region-picked");
}

// Tiles are named by their raw mode text; the host starts with "放大" and writes each chosen mode
// back into `cameraModeRaw`.
TEST_F(RecordSectionsTest, ATileTapStoresItsModeAndJunkShowsZoom) {
    show();
    QQuickItem* zoom = ui->item("modeTile_放大");
    QQuickItem* perspective = ui->item("modeTile_3D 透视");
    EXPECT_TRUE(zoom->property("selected").toBool());
    EXPECT_EQ(zoom->height(), perspective->height());
    ui->screenshot("recorder", "camera-mode-tiles", ui->item("cameraModeSection"));
    ui->click(perspective);
    EXPECT_EQ(ui->root()->property("cameraModeRaw").toString(), "3D 透视");
    ui->waitMs(250);
    EXPECT_TRUE(perspective->property("selected").toBool());
    EXPECT_FALSE(zoom->property("selected").toBool());
    ui->screenshot("recorder", "camera-mode-perspective", ui->item("cameraModeSection"));
    // "zoom" is not a tile's raw text, and the page falls back to selecting 放大 for it.
    ui->root()->setProperty("cameraModeRaw", "zoom");
    EXPECT_TRUE(zoom->property("selected").toBool());
}

// With the scripted statuses at start, the not-asked hint names both the microphone and the
// camera.
TEST_F(RecordSectionsTest, ChipsAndHintsFollowTheStatusesAndATapAsksFirst) {
    show();
    QQuickItem* section = ui->item("captureTogglesSection");
    EXPECT_EQ(text("notAskedHint"), "点一下麦克风、摄像头即可申请授权。");
    EXPECT_FALSE(ui->item("deniedHint")->isVisible());
    EXPECT_FALSE(ui->item("cameraNote")->isVisible());
    ui->screenshot("recorder", "chips-not-asked", section);

    toggles.setCamera(true);
    // A denied camera moves out of the not-asked hint into the denied hint, and the camera being
    // on shows its note.
    permissions.set(PKind::camera, Status::denied);
    ui->waitFrames(2);
    EXPECT_EQ(text("notAskedHint"), "点一下麦克风即可申请授权。");
    EXPECT_EQ(text("deniedHint"), "摄像头已被拒绝，点一下去系统设置里打开。");
    EXPECT_TRUE(ui->item("cameraNote")->isVisible());
    ui->screenshot("recorder", "chips-hints", section);
    // Tapping a denied chip opens the system settings for that kind once and leaves the camera
    // toggle on.
    ui->click(ui->item("cameraChip"));
    EXPECT_EQ(permissions.settingsOpened, std::vector{PKind::camera});
    EXPECT_TRUE(toggles.camera());

    // With a granted answer queued, the first tap asks, is granted, then flips the microphone
    // toggle off; the second tap turns it back on.
    permissions.answers[PKind::microphone] = Status::granted;
    ui->click(ui->item("microphoneChip"));
    ASSERT_TRUE(ui->waitUntil([&] { return !toggles.microphone(); }));  // granted, then flipped off
    ui->click(ui->item("microphoneChip"));
    EXPECT_TRUE(toggles.microphone());
    permissions.set(PKind::camera, Status::granted);
    ui->waitMs(250);
    EXPECT_TRUE(ui->item("microphoneChip")->property("isOn").toBool());
    EXPECT_TRUE(ui->item("cameraChip")->property("isOn").toBool());
    EXPECT_FALSE(ui->item("notAskedHint")->isVisible());
    EXPECT_FALSE(ui->item("deniedHint")->isVisible());
    const QColor sky = QColor::fromRgbF(0.49, 0.827, 0.988);
    // The on fill is 10% sky over the 0.039 background: red 0.039·0.9 + 0.49·0.1 ≈ 0.084 (about
    // 21/255), green ≈ 0.118 (30), blue ≈ 0.134 (34), compared within 5.
    const QColor onFill = QColor::fromRgbF(0.039 * 0.9 + sky.redF() * 0.1, 0.039 * 0.9 + sky.greenF() * 0.1,
                                           0.039 * 0.9 + sky.blueF() * 0.1);
    EXPECT_TRUE(near(ui->pixel(ui->item("cameraChip"), {6, 4}), onFill, 5));
    ui->screenshot("recorder", "chips-on", section);

    // System audio flips off at once, with no permission asked, and its chip falls back to the 0.1
    // gray fill.
    ui->click(ui->item("systemAudioChip"));
    EXPECT_FALSE(toggles.systemAudio());
    ui->waitMs(250);
    EXPECT_TRUE(near(ui->pixel(ui->item("systemAudioChip"), {6, 4}), QColor::fromRgbF(0.1, 0.1, 0.1)));
    ui->screenshot("recorder", "chips-system-audio-off", section);
}

// A real session over a scratch library and an empty synthetic camera catalog, so it records
// without any camera.
TEST_F(RecordSectionsTest, WhileRecordingTheTabsAndTilesRestAndTheChipsStillFlip) {
    RecordingLibrary library(
        std::make_unique<settings::SettingsStore>(QString::fromStdString((scratch.path() / "library.ini").string())));
    library.setRoot(scratch.path() / "Library");
    RecordingSession::Environment environment;
    environment.library = &library;
    environment.cameras =
        std::make_shared<camera::SyntheticCameraCatalog>(std::vector<camera::SyntheticCameraCatalog::Camera>{});
    RecordingSession session(std::move(environment));
    show();
    ui->root()->setProperty("session", QVariant::fromValue<QObject*>(&session));
    // Starts with the selection's resolved scope, the whole display here, and waits up to 30 s for
    // recording.
    session.start(std::nullopt, false, nullptr, false, false, CameraMode::zoom, selection.resolvedScope(), false,
                  std::nullopt);
    ASSERT_TRUE(ui->waitUntil([&] { return session.state().kind() == RecordingSessionState::Case::recording; }, 30000))
        << session.state().debugText();

    // While recording every scope tab and mode tile is disabled; the clicks below must change
    // neither the selection nor the mode, and the tab must not light up.
    for (const char* name : {"scopeTab_全屏", "scopeTab_窗口", "scopeTab_选区", "modeTile_放大", "modeTile_3D 透视"})
        EXPECT_FALSE(ui->item(name)->isEnabled()) << name;
    ui->click(ui->item("scopeTab_窗口"));
    EXPECT_FALSE(ui->item("scopeTab_窗口")->property("hovering").toBool()) << "no shine while recording";
    ui->click(ui->item("modeTile_3D 透视"));
    EXPECT_EQ(selection.kind(), ScopeSelection::Kind::display);
    EXPECT_EQ(ui->root()->property("cameraModeRaw").toString(), "放大");
    // The chips stay live during a recording: the tap turns system audio off.
    ui->click(ui->item("systemAudioChip"));
    EXPECT_FALSE(toggles.systemAudio());
    ui->waitMs(250);
    ui->screenshot("recorder", "sections-while-recording");

    session.stop();
    ASSERT_TRUE(ui->waitUntil([&] { return session.state().kind() == RecordingSessionState::Case::finished; }, 30000));
    EXPECT_TRUE(ui->item("scopeTab_窗口")->isEnabled());
    // The session is a local destroyed when the test body ends while the window outlives it in the
    // fixture, so the host's reference is cleared first.
    ui->root()->setProperty("session", QVariant::fromValue<QObject*>(nullptr));
}

}  // namespace
}  // namespace tavix::app
