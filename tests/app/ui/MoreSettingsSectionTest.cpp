// The recording page's "更多设置" section in a real window, over a library in a scratch folder, real settings
// objects, a real recording session on the test's display and a permission double for accessibility; keys
// are pressed with xdotool through the display's real keyboard layout. Screenshots go to recorder/.
#include "app/recorder/MiddleElision.h"
#include "app/recorder/MoreSettingsSetup.h"
#include "app/recorder/MoreSettingsView.h"
#include "app/support/LibraryRig.h"
#include "editor/look/InterfaceFont.h"
#include "editor/look/Palette.h"
#include "model/shortcuts/ShortcutSettings.h"
#include "platform/x11/KeyCodeTable.h"
#include "platform/x11/ModifierMasks.h"
#include "support/X11HelperClient.h"
#include "support/ui/UiWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace tavix::app {
namespace {

namespace fs = std::filesystem;
using testing::UiWindow;
// A sound server with a microphone and a sink to record.
constexpr audio::SoundAccess kSound{true, true, true};

// The section as the recording page holds it: in the 348-pt column of the 380-pt page.
constexpr char kHost[] = R"(
import QtQuick
import Tavix

Rectangle {
    id: host
    required property QtObject session
    required property QtObject shortcuts
    required property QtObject permissions
    required property QtObject toggles
    required property QtObject library
    property int undos: 0
    color: "#0a0a0a"

    Shortcut {
        sequence: "Ctrl+Z"
        context: Qt.ApplicationShortcut
        onActivated: host.undos++
    }
    RecordPageState {
        id: pageState
    }
    MoreSettingsSection {
        objectName: "moreSettings"
        x: 16
        y: 16
        width: 348
        pageState: pageState
        session: host.session
        shortcuts: host.shortcuts
        permissions: host.permissions
        toggles: host.toggles
        library: host.library
    }
}
)";
constexpr QSize kPageSize{380, 520};

const QString kConflictText = "与另一个快捷键相同，两者不能同时生效";

// The 0.01 tolerance per channel lets a colour built from floats match one held with 8-bit
// channels: 0.64 becomes 163/255, about 0.639, which is within range, so the rose and palette
// checks below pass without exact equality.
bool sameColour(const QColor& a, const QColor& b) {
    return std::abs(a.redF() - b.redF()) < 0.01 && std::abs(a.greenF() - b.greenF()) < 0.01 &&
           std::abs(a.blueF() - b.blueF()) < 0.01 && std::abs(a.alphaF() - b.alphaF()) < 0.01;
}

// Members are built in declaration order, and that order is needed: the store's path uses
// rig.scratch, shortcuts and toggles read the store, and the session records into rig.library.
// Each test gets a fresh scratch folder, settings file and window.
class MoreSettingsSectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The named objects fill the host's required properties before it is created. The callback
        // registers the section's types on the engine so that the host text's MoreSettingsSection
        // and RecordPageState can be resolved.
        ui = UiWindow::loadText(kHost, kPageSize,
                                {{"session", QVariant::fromValue<QObject*>(&session)},
                                 {"shortcuts", QVariant::fromValue<QObject*>(&shortcuts)},
                                 {"permissions", QVariant::fromValue<QObject*>(&permissions)},
                                 {"toggles", QVariant::fromValue<QObject*>(&toggles)},
                                 {"library", QVariant::fromValue<QObject*>(&rig.library)}},
                                [](QQmlEngine&) { registerMoreSettingsTypes(); });
        // A fatal failure in SetUp stops the test body from running, so later steps never see a
        // null window or view.
        ASSERT_TRUE(ui);
        // The doubles are set on the view found by object name. Reveal requests therefore land in
        // viewer.folders, which the custom-root test reads, and folder choices come from the
        // scripted chooser.
        view = qobject_cast<MoreSettingsView*>(ui->object(ui->root(), "moreSettingsView"));
        ASSERT_TRUE(view);
        view->setFileViewer(&viewer);
        view->setFolderChooser(&chooser);
        // Two frames let the first layout and polish finish before any size or visibility is read.
        ui->waitFrames(2);
    }
    void TearDown() override {
        // Only a session still recording needs stopping. Waiting up to 30 s for it to leave
        // finishing keeps the fixture's members, which the session points into, alive until it is
        // done.
        if (session.state().kind() == RecordingSessionState::Case::recording) {
            session.stop();
            ui->waitUntil([&] { return session.state().kind() != RecordingSessionState::Case::finishing; }, 30000);
        }
    }

    QQuickItem* content() { return ui->item("moreSettingsContent"); }
    // Opened, and every animation of the opening ended (the box's height and fade, the chevron's turn).
    bool settled() {
        QQuickItem* box = content();
        // value(0) gives null when the box has no children, so settled() then reports false rather
        // than dereferencing nothing.
        QQuickItem* blocks = box->childItems().value(0);
        return blocks && qAbs(box->height() - (blocks->height() + 2)) < 0.01 && box->opacity() == 1 &&
               ui->item("moreSettingsChevron")->rotation() == 0;
    }
    // A failed ASSERT in a helper only returns from the helper. Callers wrap open() in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void open() {
        ui->click(ui->item("moreSettingsHeader"));
        ASSERT_TRUE(ui->waitUntil([&] { return settled(); }));
        ui->waitFrames(2);
    }
    // Both recorders contain parts with the same object names, such as recorderText and
    // recorderButton. The search is scoped to one recorder item to tell them apart.
    QQuickItem* inRecorder(const char* recorder, const char* part) {
        return qobject_cast<QQuickItem*>(ui->object(ui->item(recorder), part));
    }
    QString text(QQuickItem* item) { return item->property("text").toString(); }
    QColor colour(QQuickItem* item) { return item->property("color").value<QColor>(); }

    testing::LibraryRig rig;
    settings::SettingsStore store{QString::fromStdString((rig.scratch / "settings.ini").string())};
    ShortcutSettings shortcuts{store};
    CaptureToggles toggles{store};
    // The accessibility probe reads this flag on every call. A test flips it and then calls
    // permissions.refresh() for the section to see the change.
    std::atomic<bool> accessibility = true;
    // Only the second probe varies. The others stay fixed, with sound reporting a microphone and a
    // sink as in kSound.
    PermissionManager permissions{
        PermissionManager::Probes{[] { return true; }, [this] { return accessibility.load(); }, [] { return true; },
                                  [] { return kSound; }, [] { return std::optional<size_t>(1); }}};
    RecordingSession session{RecordingSession::Environment{.library = &rig.library}};
    testing::RecordingFileViewer viewer;
    testing::ScriptedFolderChooser chooser;
    std::unique_ptr<UiWindow> ui;
    MoreSettingsView* view = nullptr;
};

// Closed means the chevron is turned to -90 and the content is hidden. After opening, the three
// blocks and both recorders show the default shortcuts.
TEST_F(MoreSettingsSectionTest, ClosedAtFirstThenTheHeaderOpensItWithTheChevronDown) {
    EXPECT_FALSE(content()->isVisible());
    EXPECT_EQ(ui->item("moreSettingsChevron")->rotation(), -90) << "pointing right while closed";
    ui->screenshot("recorder", "more-settings-closed");

    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(ui->item("moreSettingsChevron")->rotation(), 0);
    for (const char* block : {"saveLocationBlock", "markShortcutBlock", "keyMetadataRow"})
        EXPECT_TRUE(ui->item(block)->isVisible()) << block;
    EXPECT_TRUE(ui->item("zoomInRecorder")->isVisible());
    EXPECT_EQ(text(inRecorder("zoomInRecorder", "recorderText")), "Alt+1");
    EXPECT_EQ(text(inRecorder("zoomOutRecorder", "recorderText")), "Alt+2");
    EXPECT_GE(inRecorder("zoomInRecorder", "recorderButton")->width(), 76);
    ui->screenshot("recorder", "more-settings-open");

    ui->click(ui->item("moreSettingsHeader"));
    EXPECT_TRUE(ui->waitUntil([&] { return !content()->isVisible(); })) << "closes again";
}

// Recording Alt+2 into zoom-in while zoom-out already holds it must mark both recorders in rose
// with the conflict text. Recording does not refuse the duplicate: the setting is written.
TEST_F(MoreSettingsSectionTest, AltTwoRecordedIntoZoomInWhileZoomOutIsAltTwoMarksBothAndResetRestoresThem) {
    ASSERT_NO_FATAL_FAILURE(open());
    ui->click(inRecorder("zoomInRecorder", "recorderButton"));
    EXPECT_EQ(text(inRecorder("zoomInRecorder", "recorderText")), "按下组合键…");
    ui->waitFrames(2);
    ui->screenshot("recorder", "shortcut-capturing");

    ui->keys({"alt+2"});
    // Keys travel through the display's server before reaching the recorder, so the new key code
    // is awaited rather than read at once. The modifier is checked as a bit in the flags mask.
    ASSERT_TRUE(ui->waitUntil([&] { return shortcuts.zoomIn().keyCode == 19; }));
    EXPECT_TRUE(shortcuts.zoomIn().modifierFlags & Shortcut::kOption);
    const QColor rose = QColor::fromRgbF(0.99f, 0.64f, 0.69f);
    for (const char* recorder : {"zoomInRecorder", "zoomOutRecorder"}) {
        EXPECT_EQ(text(inRecorder(recorder, "recorderText")), "Alt+2") << recorder;
        EXPECT_TRUE(sameColour(colour(inRecorder(recorder, "recorderText")), rose)) << recorder;
        EXPECT_EQ(text(inRecorder(recorder, "recorderWarning")), kConflictText) << recorder;
        EXPECT_TRUE(inRecorder(recorder, "recorderWarning")->isVisible()) << recorder;
    }
    ui->waitFrames(2);
    ui->screenshot("recorder", "shortcut-conflict");

    // A real Ctrl+Z while capturing becomes the shortcut and undoes nothing.
    ui->click(inRecorder("zoomOutRecorder", "recorderButton"));
    ui->keys({"ctrl+z"});
    // If the capture did not take the key first, the host's application-wide Ctrl+Z shortcut would
    // have raised undos. The count staying 0 shows the capture consumed it.
    ASSERT_TRUE(ui->waitUntil([&] { return shortcuts.zoomOut().keyCode == 6; }));
    EXPECT_TRUE(shortcuts.zoomOut().modifierFlags & Shortcut::kControl);
    EXPECT_EQ(ui->root()->property("undos").toInt(), 0);

    // Reset restores the defaults, Alt+1 and Alt+2. The texts are read without waiting because
    // they must update in the same click, and the conflict warning goes away with them.
    ui->click(ui->item("resetShortcutsButton"));
    EXPECT_EQ(text(inRecorder("zoomInRecorder", "recorderText")), "Alt+1") << "at once";
    EXPECT_EQ(text(inRecorder("zoomOutRecorder", "recorderText")), "Alt+2") << "at once";
    EXPECT_FALSE(inRecorder("zoomInRecorder", "recorderWarning")->isVisible());
}

// The root is long enough, and its first folder name wide enough, to wrap past two lines. The path
// label must show the head and the final folder around one ellipsis.
TEST_F(MoreSettingsSectionTest, ACustomLongRootTakesTwoLinesKeepsItsEndAndOffersReset) {
    const fs::path custom = rig.scratch / "一个很长的文件夹名字用来看中间省略" / "projects" / "2026" /
                            "tutorials-and-demos" / "screen-recordings-for-the-documentation" / "final-folder";
    rig.library.setRoot(custom);
    ASSERT_NO_FATAL_FAILURE(open());
    QQuickItem* path = ui->item("rootPath");
    EXPECT_EQ(path->property("lineCount").toInt(), 2);
    EXPECT_FALSE(path->property("truncated").toBool()) << "the shortened text fits its two lines";
    EXPECT_TRUE(text(path).contains("…"));
    EXPECT_TRUE(text(path).endsWith("final-folder"));
    // Only the first four characters of the scratch path are compared, since the elided middle can
    // cut anywhere after the head.
    EXPECT_TRUE(text(path).startsWith(QString::fromStdString(rig.scratch.path().string()).left(4)));
    EXPECT_TRUE(ui->item("resetRootButton")->isVisible());
    ui->screenshot("recorder", "more-settings-custom-root");

    // Revealing hands exactly the custom folder to the viewer, and the folder exists afterwards
    // even though it was never created beforehand.
    ui->click(ui->item("revealRootButton"));
    EXPECT_EQ(viewer.folders, std::vector<fs::path>{custom});
    EXPECT_TRUE(fs::is_directory(custom)) << "made before it is shown";

    // Library state changes at once, but the reset button's hiding is awaited.
    ui->click(ui->item("resetRootButton"));
    EXPECT_TRUE(rig.library.isDefaultRoot());
    EXPECT_TRUE(ui->waitUntil([&] { return !ui->item("resetRootButton")->isVisible(); }));
}

// A helper client grabs the key on the same display, so the session's own registration of the mark
// hotkey fails. The section must then show the warning in the palette's warn colour.
TEST_F(MoreSettingsSectionTest, AMarkHotKeyHeldElsewhereLeavesItsWarningAlsoWithMarksOff) {
    testing::X11HelperClient helper(std::getenv("DISPLAY"));
    ASSERT_TRUE(helper.grabKey(*x11::xKeycodeForVirtualKey(18), x11::kMod1Mask)) << "another program holds Alt+1";
    ASSERT_NO_FATAL_FAILURE(open());

    session.start(std::nullopt, false, &shortcuts, false, false, CameraMode::zoom, CaptureScope::display(0), false,
                  std::nullopt);
    // Preparing can take up to 30 s. Anything other than recording afterwards fails the test, with
    // the session's debug text printed.
    ASSERT_TRUE(ui->waitUntil([&] { return session.state().kind() != RecordingSessionState::Case::preparing; }, 30000));
    ASSERT_EQ(session.state(), RecordingSessionState::recording()) << session.state().debugText();
    ui->waitFrames(2);
    const QString warning = "放大标记的快捷键注册失败，可能已被其它 App 占用。换一个组合再试。";
    EXPECT_EQ(text(ui->item("hotkeyWarning")), warning);
    EXPECT_TRUE(sameColour(colour(ui->item("hotkeyWarning")), look::Palette::warn()));
    // While recording, only the save-location buttons are disabled. The marks switch and the
    // recorders stay usable.
    EXPECT_FALSE(ui->item("saveLocationButtons")->isEnabled()) << "no root change while recording";
    EXPECT_TRUE(ui->item("manualMarksSwitch")->isEnabled());
    EXPECT_TRUE(inRecorder("zoomInRecorder", "recorderButton")->isEnabled());

    session.stop();
    ASSERT_TRUE(ui->waitUntil([&] { return session.state().kind() == RecordingSessionState::Case::finished; }, 30000));
    EXPECT_TRUE(ui->item("saveLocationButtons")->isEnabled());

    // Turning marks off hides both recorders and the reset button, but the registration warning
    // stays visible.
    ui->click(ui->item("manualMarksSwitch"));
    EXPECT_FALSE(shortcuts.manualMarksEnabled());
    EXPECT_TRUE(ui->waitUntil([&] { return !ui->item("zoomInRecorder")->isVisible(); }));
    EXPECT_FALSE(ui->item("resetShortcutsButton")->isVisible());
    EXPECT_TRUE(ui->item("hotkeyWarning")->isVisible()) << "the warning stays whatever the switch";
    ui->waitMs(400);  // the switch's knob has slid
    ui->screenshot("recorder", "more-settings-marks-off-warning");
}

// Without accessibility the switch shows off and ignores clicks, while toggles.keyboard() keeps
// its stored true. Once permission returns, the switch shows that kept value again and writes on
// click.
TEST_F(MoreSettingsSectionTest, KeyMetadataSwitchIsOffAndDisabledWithoutAccessibilityAndKeepsTheWish) {
    accessibility = false;
    permissions.refresh();
    ASSERT_TRUE(toggles.keyboard());
    ASSERT_NO_FATAL_FAILURE(open());
    QQuickItem* toggle = ui->item("keyMetadataSwitch");
    EXPECT_FALSE(toggle->isEnabled());
    EXPECT_FALSE(toggle->property("checked").toBool());
    EXPECT_TRUE(sameColour(colour(ui->item("keyMetadataLabel")), look::Palette::text4()));
    ui->click(toggle);
    EXPECT_TRUE(toggles.keyboard()) << "a disabled switch writes nothing";
    ui->screenshot("recorder", "more-settings-key-metadata-disabled");

    accessibility = true;
    permissions.refresh();
    EXPECT_TRUE(ui->waitUntil([&] { return toggle->property("checked").toBool() && toggle->isEnabled(); }));
    EXPECT_TRUE(sameColour(colour(ui->item("keyMetadataLabel")), look::Palette::text3()));
    ui->click(toggle);
    EXPECT_FALSE(toggles.keyboard());
    EXPECT_FALSE(toggle->property("checked").toBool());
}

// The elision function is tested directly at the column's 348-pt width with the section's own path
// font size.
TEST(MiddleElisionTest, AShortPathStaysAndALongOneLosesItsMiddleToFitTwoLines) {
    const QFont font = look::interfaceFont(MoreSettingsView::kRootPathPoints);
    constexpr double kWidth = 348;
    const QString shortPath = "/home/ann/视频/Tavix";
    EXPECT_EQ(elideMiddleToLines(shortPath, font, kWidth, 2), shortPath);

    const QString longPath = "/home/ann/" + QString("很长的文件夹/").repeated(12) + "tutorials/final-folder";
    // Twelve repeats of the folder make sure the untouched path needs more than two lines, so the
    // rest of the test exercises elision.
    ASSERT_GT(wrappedLineCount(longPath, font, kWidth), 2);
    const QString shown = elideMiddleToLines(longPath, font, kWidth, 2);
    EXPECT_EQ(wrappedLineCount(shown, font, kWidth), 2);
    EXPECT_TRUE(shown.startsWith("/home/ann/"));
    EXPECT_TRUE(shown.endsWith("tutorials/final-folder"));
    EXPECT_EQ(shown.count("…"), 1);
    // One more original character is put back just before the ellipsis. The text before "…" is the
    // original's head, so longPath.mid at the ellipsis index is the next character dropped. For
    // example, "/home/ann/很…folder" would become "/home/ann/很长…folder". That must overflow two
    // lines again, showing the head was kept as long as it could be.
    const QString oneMore =
        shown.left(shown.indexOf("…")) + longPath.mid(shown.indexOf("…"), 1) + "…" + shown.mid(shown.indexOf("…") + 1);
    EXPECT_GT(wrappedLineCount(oneMore, font, kWidth), 2) << "no more is left out than needed (roughly)";

    // At a width of 1 nothing fits on one line, and the result falls back to the ellipsis alone
    // rather than an empty string.
    EXPECT_EQ(elideMiddleToLines(longPath, font, 1, 1), "…") << "at worst the ellipsis alone";
}

}  // namespace
}  // namespace tavix::app
