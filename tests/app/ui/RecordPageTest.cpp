// The recording page in a real window beside nothing else (380 wide, as the main window shows it), over the
// real recording session on the test program's display, screen access played by a probe double and the
// recording panel by a stand-in that stays out of the way: the idle page with and without the banner, a
// running recording's status row, a failed start's message, a lost recording's, the dimmed button and the
// banner's buttons.
// Screenshots go to recorder/.
#include "app/recorder/MoreSettingsSetup.h"
#include "app/recorder/RecordSectionsSetup.h"
#include "app/recorder/RecordingPanel.h"
#include "app/recorder/StartBar.h"
#include "app/support/RecorderRig.h"
#include "support/EventLoopWaits.h"
#include "support/PrivateAudioServer.h"
#include "support/ui/UiWindow.h"

#include <QQuickItem>
#include <gtest/gtest.h>

#include <cmath>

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
    void showPage() {
        rig.makeRecorder(panel);
        ui = UiWindow::load(QUrl("qrc:/qt/qml/Tavix/app/recorder/RecordPage.qml"), kPageSize,
                            {{"recorder", QVariant::fromValue<QObject*>(rig.recorder.get())},
                             {"permissions", QVariant::fromValue<QObject*>(rig.permissions.get())},
                             {"session", QVariant::fromValue<QObject*>(rig.session.get())},
                             {"shortcuts", QVariant::fromValue<QObject*>(rig.shortcuts.get())},
                             {"scopeSel", QVariant::fromValue<QObject*>(rig.scopeSel.get())},
                             {"toggles", QVariant::fromValue<QObject*>(rig.toggles.get())}},
                            [this](QQmlEngine& engine) {
                                prepareRecordSections(
                                    engine, std::shared_ptr<const WindowSystem>(rig.desktop, &rig.desktop->windows()));
                                registerMoreSettingsTypes();
                            });
        ASSERT_TRUE(ui);
    }
    // Clicks the start/stop button and waits for the session to reach `until`.
    void pressStartStop(Case until) {
        ui->click(ui->item("startStopButton"));
        ASSERT_TRUE(ui->waitUntil([&] { return rig.state() == until; }, 60000)) << rig.session->state().debugText();
    }
    bool shown(const QString& name) { return ui->item(name)->isVisible(); }

    testing::RecorderRig rig{std::string()};
    QuietPanel panel;
    std::unique_ptr<UiWindow> ui;
};

TEST_F(RecordPageTest, IdleWithScreenAccessTheColumnBeginsWithTheSectionsAndTheButtonIsBright) {
    showPage();
    auto* pageState = ui->root()->property("pageState").value<QObject*>();
    ASSERT_NE(pageState, nullptr);
    EXPECT_FALSE(pageState->property("showingWindowList").toBool());
    EXPECT_FALSE(pageState->property("showAdvanced").toBool());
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
    *rig.screenAccess = false;
    rig.remakePermissions();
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
    *rig.screenAccess = true;
    ui->click(ui->item("requestScreenCaptureButton"));
    EXPECT_TRUE(ui->waitUntil([&] { return !shown("permissionBanner"); }));
    EXPECT_TRUE(button->isEnabled());
    ui->click(ui->item("relaunchButton"));  // gone with the banner: nothing
    EXPECT_EQ(rig.relaunches, 0);
}

TEST_F(RecordPageTest, TheRestartButtonRelaunches) {
    *rig.screenAccess = false;
    rig.remakePermissions();
    showPage();
    ui->click(ui->item("relaunchButton"));
    EXPECT_EQ(rig.relaunches, 1);
}

TEST_F(RecordPageTest, ARunningRecordingShowsTheDotTheTimeAndTheScopeAndTheButtonStops) {
    showPage();
    pressStartStop(Case::recording);
    ASSERT_TRUE(panel.stopControl);
    ASSERT_TRUE(ui->waitUntil([&] { return rig.session->elapsed() >= 1.0; }));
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
    rig.breakLibrary();
    showPage();
    pressStartStop(Case::failed);
    ASSERT_TRUE(ui->waitUntil([&] { return shown("failureText"); }));
    QQuickItem* text = ui->item("failureText");
    EXPECT_EQ(text->property("text").toString(), QString::fromStdString(rig.session->state().message()));
    EXPECT_GT(text->property("lineCount").toInt(), 1);  // wrapped, never cut
    EXPECT_GE(text->height(), text->property("implicitHeight").toDouble());
    EXPECT_TRUE(ui->item("startStopButton")->isEnabled());
    EXPECT_FALSE(panel.stopControl);
    ui->screenshot("recorder", "failed");
}

// The library's folder deleted while recording: after the stop the page says the recording is lost and why,
// in the failure's place.
TEST_F(RecordPageTest, ARecordingWhoseFolderWasDeletedIsToldAsLost) {
    showPage();
    pressStartStop(Case::recording);
    ASSERT_TRUE(rig.session->packageURL());
    const std::filesystem::path package = *rig.session->packageURL();
    std::filesystem::remove_all(rig.library->root());
    pressStartStop(Case::failed);
    ASSERT_TRUE(ui->waitUntil([&] { return shown("failureText"); }));
    EXPECT_EQ(
        ui->item("failureText")->property("text").toString().toStdString(),
        "这段录制已丢失：录制包文件夹 " + package.string() +
            " 在录制途中被删除或移到了别的磁盘，录下的内容都没有保存下来（移到别的磁盘的副本只有移动之前的部分）。");
    EXPECT_TRUE(ui->item("startStopButton")->isEnabled());
    ui->screenshot("recorder", "recording-lost");
}

// The sound server dies while recording with system audio: after the stop the page names the stream that ended
// and why, in amber under the button.
TEST_F(RecordPageTest, SoundThatEndedWhileRecordingIsNamedAfterTheStop) {
    auto server = testing::PrivateAudioServer::start();
    ASSERT_TRUE(server) << server.error();
    rig.toggles->setSystemAudio(true);
    showPage();
    pressStartStop(Case::recording);
    testing::processEventsFor(500);
    (*server)->crash();
    ASSERT_TRUE(ui->waitUntil([&] { return !rig.session->endedSideStreams().empty(); }, 10000));
    pressStartStop(Case::finished);
    const std::string notice =
        "系统声音：系统声音在录制途中断开了（声音服务器停止，或输出设备被移除），之后的系统声音没有录下。"
        "画面已保存，但这部分素材不完整。";
    EXPECT_EQ(rig.session->cameraWarning(), notice);
    ui->waitFrames();
    QQuickItem* shownNotice = ui->item("startNotice");
    ASSERT_TRUE(shownNotice);
    EXPECT_TRUE(shownNotice->isVisible());
    EXPECT_EQ(shownNotice->property("text").toString().toStdString(), notice);
    ui->screenshot("recorder", "sound-ended-while-recording");
}

// The package folder moved while recording: after the stop the page says where the recording was saved, in amber
// under the button.
TEST_F(RecordPageTest, APackageMovedWhileRecordingIsToldWhereItWasSaved) {
    showPage();
    pressStartStop(Case::recording);
    ASSERT_TRUE(rig.session->packageURL());
    const std::filesystem::path madeAt = *rig.session->packageURL();
    const std::filesystem::path elsewhere = madeAt.parent_path().parent_path() / "Elsewhere" / madeAt.filename();
    std::filesystem::create_directories(elsewhere.parent_path());
    std::filesystem::rename(madeAt, elsewhere);
    ASSERT_TRUE(ui->waitUntil([&] { return rig.session->packageTrouble().has_value(); }, 10000));
    pressStartStop(Case::finished);
    EXPECT_EQ(rig.session->state().package(), elsewhere);
    ui->waitFrames();
    QQuickItem* shownNotice = ui->item("startNotice");
    ASSERT_TRUE(shownNotice);
    EXPECT_TRUE(shownNotice->isVisible());
    EXPECT_EQ(shownNotice->property("text").toString().toStdString(),
              "录制包在录制途中被移到了 " + elsewhere.string() + "，这段录制已保存在那里");
    ui->screenshot("recorder", "package-moved-while-recording");
}

TEST_F(RecordPageTest, EachTimeThePageComesOnScreenThePermissionsAreReadAgainOnce) {
    const int before = *rig.screenProbes;
    showPage();
    EXPECT_EQ(*rig.screenProbes, before + 1);
    ui->root()->setVisible(false);
    EXPECT_EQ(*rig.screenProbes, before + 1);
    ui->root()->setVisible(true);
    EXPECT_EQ(*rig.screenProbes, before + 2);
}

TEST_F(RecordPageTest, AnIncompleteSelectionNamesWhatIsMissing) {
    rig.scopeSel->setKind(ScopeSelection::Kind::window);
    showPage();
    EXPECT_TRUE(shown("readinessHint"));
    EXPECT_EQ(ui->item("readinessHint")->property("text").toString(), "先选一个窗口");
    EXPECT_FALSE(ui->item("startStopButton")->isEnabled());
    ui->screenshot("recorder", "window-not-picked");
    rig.scopeSel->setKind(ScopeSelection::Kind::region);
    EXPECT_EQ(ui->item("readinessHint")->property("text").toString(), "先框选一块区域");
}

}  // namespace
}  // namespace tavix::app
