// The recording page in a real window beside nothing else (380 wide, as the main window shows it), over the
// real recording session on the test program's display, screen access played by a probe double and the
// recording panel by a stand-in that stays out of the way: the idle page with and without the banner, a
// running recording's status row, a failed start's message, the dimmed button and the banner's buttons.
// Screenshots go to recorder/.
#include "app/recorder/MoreSettingsSetup.h"
#include "app/recorder/RecorderView.h"
#include "app/recorder/RecordingPanel.h"
#include "app/recorder/StartBar.h"
#include "app/state/CaptureToggles.h"
#include "app/state/ScopeSelection.h"
#include "capture/PermissionManager.h"
#include "capture/RecordingSession.h"
#include "model/library/RecordingLibrary.h"
#include "model/shortcuts/ShortcutSettings.h"
#include "platform/camera/SyntheticCameraSource.h"
#include "support/ScratchFolder.h"
#include "support/ui/UiWindow.h"

#include <QQuickItem>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace tavix::app {
namespace {

using Case = RecordingSessionState::Case;
using testing::UiWindow;

constexpr QSize kPageSize{380, 680};

// Stands in for the floating panel: a test window must stay on screen to be looked at.
class QuietPanel final : public RecordingPanel {
public:
    void show(std::optional<std::int32_t>, RecordingSession&, ShortcutSettings*, std::function<void()> stop) override {
        stopControl = std::move(stop);
    }
    void hide() override { stopControl = nullptr; }
    void showCameraPreview(CameraRecorder*) override {}
    std::function<void()> stopControl;
};

bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}
// `over` seen through `opacity` on `under`.
QColor blend(const QColor& over, const QColor& under, double opacity) {
    auto mix = [&](double a, double b) { return opacity * a + (1 - opacity) * b; };
    return QColor::fromRgbF(float(mix(over.redF(), under.redF())), float(mix(over.greenF(), under.greenF())),
                            float(mix(over.blueF(), under.blueF())));
}

class RecordPageTest : public ::testing::Test {
protected:
    RecordPageTest() {
        store = std::make_unique<settings::SettingsStore>(QString::fromStdString((scratch.path() / "s.ini").string()));
        library = std::make_unique<RecordingLibrary>(
            std::make_unique<settings::SettingsStore>(QString::fromStdString((scratch.path() / "l.ini").string())));
        library->setRoot(scratch.path() / "Library");
        desktop = std::make_shared<SessionDesktop>(std::string());
        RecordingSession::Environment environment;
        environment.library = library.get();
        environment.cameras =
            std::make_shared<camera::SyntheticCameraCatalog>(std::vector<camera::SyntheticCameraCatalog::Camera>{});
        session = std::make_unique<RecordingSession>(std::move(environment));
        PermissionManager::Probes probes;
        probes.screenRecording = [screen = screenAccess] { return *screen; };
        probes.accessibility = [] { return true; };
        probes.camera = [] { return false; };
        probes.microphone = [] { return false; };
        probes.shareableDisplays = [screen = screenAccess] { return std::optional<size_t>(*screen ? 1 : 0); };
        permissions = std::make_unique<PermissionManager>(std::move(probes));
        shortcuts = std::make_unique<ShortcutSettings>(*store);
        scopeSel = std::make_unique<ScopeSelection>(std::shared_ptr<const WindowSystem>(desktop, &desktop->windows()));
        toggles = std::make_unique<CaptureToggles>(*store);
        toggles->setKeyboard(false);
        toggles->setMicrophone(false);
        toggles->setSystemAudio(false);
        AppObjects objects;
        objects.permissions = permissions.get();
        objects.session = session.get();
        objects.shortcuts = shortcuts.get();
        objects.scopeSel = scopeSel.get();
        objects.toggles = toggles.get();
        recorder =
            std::make_unique<RecorderView>(objects, *store, panel, QStringList{"tavix"}, [this] { ++relaunches; });
    }
    ~RecordPageTest() override {
        if (session->state().kind() == Case::recording) session->stop();
        if (ui) ui->waitUntil([&] { return session->state().kind() != Case::finishing; }, 30000);
        ui.reset();
    }

    void showPage() {
        ui = UiWindow::load(QUrl("qrc:/qt/qml/Tavix/app/recorder/RecordPage.qml"), kPageSize,
                            {{"recorder", QVariant::fromValue<QObject*>(recorder.get())},
                             {"permissions", QVariant::fromValue<QObject*>(permissions.get())},
                             {"session", QVariant::fromValue<QObject*>(session.get())},
                             {"shortcuts", QVariant::fromValue<QObject*>(shortcuts.get())},
                             {"scopeSel", QVariant::fromValue<QObject*>(scopeSel.get())},
                             {"toggles", QVariant::fromValue<QObject*>(toggles.get())}},
                            [](QQmlEngine&) { registerMoreSettingsTypes(); });
        ASSERT_TRUE(ui);
    }
    // Clicks the start/stop button and waits until the flow's work is over.
    void pressStartStop(Case until) {
        ui->click(ui->item("startStopButton"));
        ASSERT_TRUE(ui->waitUntil([&] { return session->state().kind() == until; }, 60000))
            << session->state().debugText();
    }
    bool shown(const QString& name) { return ui->item(name)->isVisible(); }

    testing::ScratchFolder scratch;
    std::unique_ptr<settings::SettingsStore> store;
    std::unique_ptr<RecordingLibrary> library;
    std::shared_ptr<SessionDesktop> desktop;
    std::unique_ptr<RecordingSession> session;
    std::shared_ptr<bool> screenAccess = std::make_shared<bool>(true);
    std::unique_ptr<PermissionManager> permissions;
    std::unique_ptr<ShortcutSettings> shortcuts;
    std::unique_ptr<ScopeSelection> scopeSel;
    std::unique_ptr<CaptureToggles> toggles;
    QuietPanel panel;
    std::unique_ptr<RecorderView> recorder;
    int relaunches = 0;
    std::unique_ptr<UiWindow> ui;
};

TEST_F(RecordPageTest, IdleWithScreenAccessTheColumnBeginsWithTheSectionsAndTheButtonIsBright) {
    showPage();
    EXPECT_FALSE(shown("permissionBanner"));
    EXPECT_FALSE(shown("recordingStatusRow"));
    EXPECT_FALSE(shown("failureText"));
    EXPECT_FALSE(shown("readinessHint"));
    EXPECT_TRUE(ui->item("startStopButton")->isEnabled());
    const QColor fill = ui->pixel(ui->item("startStopButton"), {12, ui->item("startStopButton")->height() / 2});
    EXPECT_TRUE(near(fill, startFill(), 3)) << fill.name().toStdString();
    ui->screenshot("recorder", "idle");
}

TEST_F(RecordPageTest, WithoutScreenAccessTheBannerShowsAndTheButtonIsDimmedToFortyPercent) {
    *screenAccess = false;
    permissions->refresh();
    showPage();
    ASSERT_TRUE(shown("permissionBanner"));
    QQuickItem* banner = ui->item("permissionBanner");
    EXPECT_EQ(banner->y(), 0);  // first in the column
    QQuickItem* button = ui->item("startStopButton");
    EXPECT_FALSE(button->isEnabled());
    const QColor fill = ui->pixel(button, {12, button->height() / 2});
    const QColor expected = blend(startFill(), QColor::fromRgbF(0.039f, 0.039f, 0.039f), 0.4);
    EXPECT_TRUE(near(fill, expected, 3)) << fill.name().toStdString() << " vs " << expected.name().toStdString();
    ui->screenshot("recorder", "idle-without-screen-access");

    // A click on the disabled button starts nothing.
    ui->click(button);
    EXPECT_FALSE(panel.stopControl);
    // "去授权" asks again; once access is there, the banner goes and the button brightens.
    ui->click(ui->item("requestScreenCaptureButton"));
    EXPECT_TRUE(shown("permissionBanner"));
    *screenAccess = true;
    ui->click(ui->item("requestScreenCaptureButton"));
    EXPECT_TRUE(ui->waitUntil([&] { return !shown("permissionBanner"); }));
    EXPECT_TRUE(button->isEnabled());
    ui->click(ui->item("relaunchButton"));  // gone with the banner: nothing
    EXPECT_EQ(relaunches, 0);
}

TEST_F(RecordPageTest, TheRestartButtonRelaunches) {
    *screenAccess = false;
    permissions->refresh();
    showPage();
    ui->click(ui->item("relaunchButton"));
    EXPECT_EQ(relaunches, 1);
}

TEST_F(RecordPageTest, ARunningRecordingShowsTheDotTheTimeAndTheScopeAndTheButtonStops) {
    showPage();
    pressStartStop(Case::recording);
    ASSERT_TRUE(panel.stopControl);
    ASSERT_TRUE(ui->waitUntil([&] { return session->elapsed() >= 1.0; }));
    EXPECT_TRUE(shown("recordingStatusRow"));
    EXPECT_EQ(ui->item("scopeLabel")->property("text").toString(), "全屏");
    EXPECT_TRUE(ui->item("elapsedText")->property("text").toString().startsWith("00:0"));
    EXPECT_TRUE(ui->item("startStopButton")->isEnabled());
    const QColor fill = ui->pixel(ui->item("startStopButton"), {12, ui->item("startStopButton")->height() / 2});
    EXPECT_TRUE(near(fill, stopFill(), 3)) << fill.name().toStdString();
    ui->screenshot("recorder", "recording");

    pressStartStop(Case::finished);
    EXPECT_TRUE(ui->waitUntil([&] { return !shown("recordingStatusRow"); }));
    EXPECT_FALSE(panel.stopControl);  // hidden
}

TEST_F(RecordPageTest, AFailedStartShowsItsWholeMessageInRoseAndTheButtonStaysUsable) {
    std::ofstream(scratch.path() / "file") << "not a folder";
    library->setRoot(scratch.path() / "file" / "deeper" / "and deeper still" / "Library");
    showPage();
    pressStartStop(Case::failed);
    ASSERT_TRUE(ui->waitUntil([&] { return shown("failureText"); }));
    QQuickItem* text = ui->item("failureText");
    EXPECT_EQ(text->property("text").toString(), QString::fromStdString(session->state().message()));
    EXPECT_GT(text->property("lineCount").toInt(), 1);  // wrapped, never cut
    EXPECT_GE(text->height(), text->property("implicitHeight").toDouble());
    EXPECT_TRUE(ui->item("startStopButton")->isEnabled());
    EXPECT_FALSE(panel.stopControl);
    ui->screenshot("recorder", "failed");
}

TEST_F(RecordPageTest, AnIncompleteSelectionNamesWhatIsMissing) {
    scopeSel->setKind(ScopeSelection::Kind::window);
    showPage();
    EXPECT_TRUE(shown("readinessHint"));
    EXPECT_EQ(ui->item("readinessHint")->property("text").toString(), "先选一个窗口");
    EXPECT_FALSE(ui->item("startStopButton")->isEnabled());
    ui->screenshot("recorder", "window-not-picked");
    scopeSel->setKind(ScopeSelection::Kind::region);
    EXPECT_EQ(ui->item("readinessHint")->property("text").toString(), "先框选一块区域");
}

}  // namespace
}  // namespace tavix::app
