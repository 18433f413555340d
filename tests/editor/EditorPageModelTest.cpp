// The edit page's own behaviour on the real editor controller and packages in a scratch library: the
// picture-in-picture exchange with the compositor, the "--edit-poke" task on a hand-moved clock, and the
// header bar's texts and ways of opening a recording.
#include "editor/EditorPageModel.h"
#include "render/support/ControllerFixtures.h"
#include "support/PackageFixture.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using testing::ControllerRig;

// A pip that differs from the interface default, used where a stored value unlike ui.pip is
// needed.
PiPSettings movedPip() {
    PiPSettings pip;
    pip.center = {0.2f, 0.3f};
    pip.size = 0.3;
    pip.shape = PiPSettings::Shape::rounded;
    return pip;
}

// Puts the pip into an edit document in its stored form: the shape as its raw string and the
// center split into x and y.
EditDocument documentWithPip(const PiPSettings& pip) {
    EditDocument document;
    document.pip.enabled = pip.enabled;
    document.pip.shape = std::string(rawValue(pip.shape));
    document.pip.size = pip.size;
    document.pip.centerX = pip.center.x;
    document.pip.centerY = pip.center.y;
    return document;
}

// A page on a controller with a scratch library, shown or not, with the given process arguments.
struct Page {
    // Services get the given process arguments, which decide whether the edit poke is armed, and a
    // timer factory on the rig's manual clock, so advancing rig.timing drives the page's timers.
    explicit Page(bool rendererAvailable = true, QStringList arguments = {"tavix"}) : rig(rendererAvailable) {
        EditorPageModel::Services services;
        services.arguments = std::move(arguments);
        services.makeTimer = [this] { return rig.timing.makeTimer(); };
        model = std::make_unique<EditorPageModel>(std::move(services));
        model->setController(rig.controller.get());
        model->setUi(&ui);
    }

    PreviewController& controller() { return *rig.controller; }
    // Runs what the controller's signals queued for the page (the copy of an applied document's pip).
    void settle() { QCoreApplication::sendPostedEvents(); }
    // Writes a recording package into the rig's library root; tests pass createdAt where the order
    // of recordings matters.
    fs::path record(const std::string& name, const std::string& createdAt = "2025-01-01T00:00:00Z") {
        return testing::writeRecording(rig.root, name, 10, {}, "放大", createdAt);
    }
    // Whether edit.json of the package is written within the autosave delay from now.
    bool autosaves(const fs::path& package) {
        // Removing edit.json first means a file found afterwards was written by a save inside this
        // window, not left from before.
        fs::remove(package / EditDocument::kFileName);
        // Going 0.1 past the autosave delay lets a pending save fire.
        rig.timing.advance(PreviewController::kAutosaveDelay + 0.1);
        return testing::hasEditFile(package);
    }

    ControllerRig rig;
    EditorUIState ui;
    std::unique_ptr<EditorPageModel> model;
};

TEST(EditorPageModelTest, OpeningARecordingCopiesItsPipIntoTheInterfaceOnlyWhenItDiffers) {
    struct Case {
        const char* name;
        PiPSettings stored;
        int notifications;
        bool autosave;
    };
    // When the stored pip already equals the interface default nothing is copied and nothing
    // saved; when it differs there is one pipChanged and one push back to the controller, which
    // schedules the autosave.
    for (const Case& c : std::array<Case, 2>{{{"stored pip equals ui.pip", EditorUIState::defaultPip(), 0, false},
                                              {"stored pip differs", movedPip(), 1, true}}}) {
        SCOPED_TRACE(c.name);
        Page page;
        const fs::path package = page.record("a.recording");
        testing::writeEditFile(package, documentWithPip(c.stored));
        // Shown before opening, so the page takes part in the exchange the open sets off.
        page.model->show();
        QSignalSpy notified(&page.ui, &EditorUIState::pipChanged);

        page.controller().open(package);
        // The page copies an applied document's pip through a posted event, which only runs here.
        page.settle();
        EXPECT_EQ(notified.count(), c.notifications);
        EXPECT_EQ(page.ui.pip(), c.stored);
        EXPECT_EQ(page.controller().renderer()->settings().pip, c.stored);
        EXPECT_EQ(page.autosaves(package), c.autosave) << "the exchange pushes back once, and that saves";
    }
}

TEST(EditorPageModelTest, InterfacePipEditsReachTheCompositorAndUndoBringsThemBack) {
    Page page;
    const fs::path package = page.record("a.recording");
    page.controller().open(package);
    page.model->show();
    ASSERT_EQ(page.ui.pip(), EditorUIState::defaultPip());

    // A stage drag: a snapshot first, then the interface's copy; the page passes it on.
    page.controller().recordUndoSnapshot(0.5);
    page.ui.setPipCenter({0.25, 0.5});
    EXPECT_EQ(page.controller().renderer()->settings().pip.center, (Float2{0.25f, 0.5f}));
    EXPECT_TRUE(page.autosaves(package));

    QSignalSpy notified(&page.ui, &EditorUIState::pipChanged);
    // Undo restores the snapshot in the controller; the copy back to the interface is posted,
    // hence the settle, and gives exactly one pipChanged.
    page.controller().undo();
    page.settle();
    EXPECT_EQ(page.ui.pip(), EditorUIState::defaultPip());
    EXPECT_EQ(notified.count(), 1);
    page.controller().redo();
    page.settle();
    EXPECT_EQ(page.ui.pip().center, (Float2{0.25f, 0.5f}));
}

TEST(EditorPageModelTest, WithoutACompositorThePageTakesTheDefaultPipAndStillSchedulesTheAutosave) {
    Page page(/*rendererAvailable=*/false);
    // The interface starts with a moved pip, yet showing without a compositor resets it to the
    // default.
    page.ui.setPip(movedPip());
    const fs::path package = page.record("a.recording");
    page.controller().open(package);

    page.model->show();
    EXPECT_EQ(page.ui.pip(), EditorUIState::defaultPip());
    EXPECT_FALSE(page.model->renderer()->hasRenderer());
    EXPECT_EQ(page.model->renderer()->pip(), PiPSettings{}) << "reads the default picture";
    // The autosave is scheduled although no renderer took the pip.
    EXPECT_TRUE(page.controller().hasPendingSave());
}

TEST(EditorPageModelTest, AHiddenPageNeitherPushesNorCopiesThePip) {
    Page page;
    const fs::path package = page.record("a.recording");
    page.controller().open(package);
    page.ui.setPip(movedPip());
    EXPECT_EQ(page.controller().renderer()->settings().pip, PiPSettings{}) << "not shown yet";

    page.model->show();  // copies the compositor's into the interface
    EXPECT_EQ(page.ui.pip(), PiPSettings{});
    page.model->hide();
    // After hiding, interface edits stop reaching the compositor again.
    page.ui.setPip(movedPip());
    EXPECT_EQ(page.controller().renderer()->settings().pip, PiPSettings{});
}

// Hover, resize and reset-confirmation flags set during one showing do not carry into the next.
TEST(EditorPageModelTest, TheViewFlagsStartFalseAtEachShowing) {
    Page page;
    page.model->show();
    page.model->setPipHovering(true);
    page.model->setPipResizing(true);
    page.model->setConfirmingReset(true);
    page.model->hide();
    page.model->show();
    EXPECT_FALSE(page.model->pipHovering());
    EXPECT_FALSE(page.model->pipResizing());
    EXPECT_FALSE(page.model->confirmingReset());
}

TEST(EditorPageModelTest, EditPokeChangesThePictureTwoSecondsAfterTheShowingWithoutAnUndoStep) {
    Page page(true, {"tavix", "--edit", "--edit-poke"});
    const fs::path package = page.record("a.recording");
    page.controller().open(package);
    const uint64_t cursorBitmap = page.controller().renderer()->versions().cursorStyle;

    page.model->show();
    // 1.9 seconds after showing nothing has changed; 0.2 more crosses the two-second mark and the
    // poke applies.
    page.rig.timing.advance(1.9);
    EXPECT_EQ(page.ui.pip(), EditorUIState::defaultPip());
    page.rig.timing.advance(0.2);

    EXPECT_EQ(page.ui.pip().center, (Float2{0.31f, 0.42f}));
    EXPECT_EQ(page.ui.pip().size, 0.37);
    const RendererSettings& settings = page.controller().renderer()->settings();
    EXPECT_EQ(settings.pip, page.ui.pip());
    EXPECT_EQ(settings.cursorSettings.style, CursorStyle::crosshair);
    EXPECT_EQ(settings.rippleSettings.size, 0.038);
    EXPECT_EQ(settings.transitionEase, CameraEase::cinema);
    EXPECT_EQ(page.controller().followSpeedRaw(), 0.88);
    EXPECT_NE(page.controller().renderer()->versions().cursorStyle, cursorBitmap);
    EXPECT_TRUE(page.controller().hasPendingSave());
    // The poke leaves a pending save yet an empty undo stack.
    EXPECT_TRUE(page.controller().undoStack().empty());

    // Every showing pokes again; the crosshair is drawn already, so its bitmap is left alone.
    const uint64_t crosshairBitmap = page.controller().renderer()->versions().cursorStyle;
    page.model->hide();
    page.model->show();
    // 2.1 seconds passes the second poke's mark; the style is already crosshair, so the version
    // stays.
    page.rig.timing.advance(2.1);
    EXPECT_EQ(page.controller().renderer()->versions().cursorStyle, crosshairBitmap);
}

TEST(EditorPageModelTest, HidingThePageEndsThePokesWaitAndThePokeStillHappens) {
    Page page(true, {"tavix", "--edit-poke"});
    const fs::path package = page.record("a.recording");
    page.controller().open(package);
    page.model->show();
    page.rig.timing.advance(0.5);
    // Half a second in, the poke is still waiting.
    EXPECT_TRUE(page.model->isEditPokePending());

    page.model->hide();
    // Hiding ends the wait and applies the poke at once, as the pip size and follow speed below
    // show.
    EXPECT_FALSE(page.model->isEditPokePending());
    EXPECT_EQ(page.ui.pip().size, 0.37);
    EXPECT_EQ(page.controller().renderer()->settings().pip.size, 0.37);
    EXPECT_EQ(page.controller().followSpeedRaw(), 0.88);
}

TEST(EditorPageModelTest, EditPokeWithoutACompositorChangesOnlyThePipAndTheFollowSpeed) {
    Page page(false, {"tavix", "--edit-poke"});
    page.model->show();
    // Without a renderer the pip and follow speed still change, while the cursor style read back
    // stays arrow.
    page.rig.timing.advance(2.0);
    EXPECT_EQ(page.ui.pip().center, (Float2{0.31f, 0.42f}));
    EXPECT_EQ(page.ui.pip().size, 0.37);
    EXPECT_EQ(page.controller().followSpeedRaw(), 0.88);
    EXPECT_EQ(page.model->renderer()->cursorStyleValue(), CursorStyle::arrow);
}

TEST(EditorPageModelTest, WithoutTheFlagNothingIsPoked) {
    // An argument that only starts with the flag arms nothing; the page needs the exact one.
    Page page(true, {"tavix", "--edit-poke-later"});
    page.model->show();
    EXPECT_FALSE(page.model->isEditPokePending());
    page.rig.timing.advance(3);
    EXPECT_EQ(page.ui.pip(), EditorUIState::defaultPip());
}

TEST(EditorPageModelTest, HeaderNamesTheRecordingItsLengthAndClicks) {
    Page page;
    EXPECT_EQ(page.model->recordingName(), "未打开");
    EXPECT_EQ(page.model->statisticsText(), "");

    // No stored duration: the last event's time stands in, to one decimal.
    const fs::path package = testing::writePackage(
        page.rig.root, "20250102-030405.recording",
        R"({"version":1,"captureWidth":320,"captureHeight":180,"fps":60,"scaleFactor":1})",
        "{\"t\":1.0,\"type\":\"click\",\"x\":0.5,\"y\":0.5,\"button\":\"left\",\"clickCount\":1}\n"
        "{\"t\":2.5,\"type\":\"click\",\"x\":0.4,\"y\":0.5,\"button\":\"left\",\"clickCount\":1}\n"
        "{\"t\":12.34,\"type\":\"move\",\"x\":0.5,\"y\":0.5}\n");
    // The header's length comes from the last event, t=12.34 shown as 12.3s, not from the movie
    // written here; the two click events give 2 marked points and the move adds none.
    testing::writeScreenMovie(package, 13);
    QSignalSpy header(page.model.get(), &EditorPageModel::headerChanged);
    page.controller().open(package);
    EXPECT_GE(header.count(), 1);
    // The name is taken from the package name 20250102-030405 as month-day and time, without the
    // year.
    EXPECT_EQ(page.model->recordingName(), "01-02 03:04:05");
    EXPECT_EQ(page.model->statisticsText(), "12.3s · 2 标记点");
}

TEST(EditorPageModelTest, RecordingsMenuListsTheLibraryNewestFirstWithTheOpenOneChecked) {
    Page page;
    const fs::path older = page.record("20250101-100000.recording", "2025-01-01T10:00:00Z");
    const fs::path newer = page.record("20250101-110000.recording", "2025-01-01T11:00:00Z");
    // Before the first showing the menu list is empty; showing lists the library once.
    EXPECT_TRUE(page.model->recordingItems().isEmpty());
    QSignalSpy listed(page.model.get(), &EditorPageModel::recordingItemsChanged);
    page.model->show();  // lists the library again
    EXPECT_EQ(page.model->recordingItems().size(), 2);
    EXPECT_EQ(listed.count(), 1);

    page.controller().open(older);
    const QVariantList items = page.model->recordingItems();
    ASSERT_EQ(items.size(), 2);
    // Items run by createdAt, newest first, and only the open recording has isOpen set.
    EXPECT_EQ(items[0].toMap()["path"].toString().toStdString(), newer.string());
    EXPECT_EQ(items[0].toMap()["name"].toString(), "01-01 11:00:00");
    EXPECT_FALSE(items[0].toMap()["isOpen"].toBool());
    EXPECT_TRUE(items[1].toMap()["isOpen"].toBool());
}

TEST(EditorPageModelTest, ChoosingTheOpenRecordingOpensItAgainAndClearsTheSelection) {
    Page page;
    const fs::path package = page.record("a.recording");
    page.controller().open(package);
    page.model->show();
    // An edit after an undo snapshot, a selected segment, and edit.json removed so that its return
    // proves a save came before the reopen.
    page.controller().recordUndoSnapshot(0);
    page.ui.setPipSize(0.3);
    page.ui.setSelectedSegmentID("seg_1000");
    fs::remove(package / EditDocument::kFileName);

    page.model->chooseRecording(QString::fromStdString(package.string()));
    page.settle();
    EXPECT_TRUE(testing::hasEditFile(package)) << "the edits were saved before opening again";
    EXPECT_TRUE(page.controller().undoStack().empty());
    EXPECT_FALSE(page.ui.selectedSegmentID());
    EXPECT_EQ(page.ui.pip().size, 0.3) << "the reopened recording brings its saved picture-in-picture";
}

TEST(EditorPageModelTest, LatestOpensTheNewestRecordingOrSaysThereIsNone) {
    Page page;
    page.ui.setSelectedSegmentID("seg_1000");
    page.model->openLatest();
    // With an empty library openLatest leaves this load error and still clears the selected
    // segment.
    EXPECT_EQ(page.controller().loadErrorText(), "还没有录制。先录一段。");
    EXPECT_FALSE(page.ui.selectedSegmentID());

    page.record("20250101-100000.recording", "2025-01-01T10:00:00Z");
    const fs::path newer = page.record("20250101-110000.recording", "2025-01-01T11:00:00Z");
    // Of two recordings the one with the later createdAt is opened, and the error text is cleared.
    page.model->openLatest();
    ASSERT_TRUE(page.controller().project());
    EXPECT_EQ(page.controller().project()->url, newer);
    EXPECT_EQ(page.controller().loadErrorText(), "");
}

TEST(EditorPageModelTest, PipHandlesShowOnlyForAnOpenRecordingWithACameraAndThePipOn) {
    Page page;
    EXPECT_FALSE(page.model->showsPiPOverlay());
    const fs::path package = page.record("a.recording");
    page.controller().open(package);
    EXPECT_FALSE(page.model->showsPiPOverlay()) << "no camera.mov";

    // An empty camera.mov is enough; the package is opened again so the page sees it.
    testing::writeFile(package / "camera.mov", "");
    page.controller().open(package);
    EXPECT_TRUE(page.model->showsPiPOverlay());
    QSignalSpy overlay(page.model.get(), &EditorPageModel::showsPiPOverlayChanged);
    // Turning the pip off hides the handles and emits showsPiPOverlayChanged.
    page.ui.setPipEnabled(false);
    EXPECT_FALSE(page.model->showsPiPOverlay());
    EXPECT_GE(overlay.count(), 1);
}

// An open failure put away stays away for a page made again (the main window closed and brought back) and
// comes back with the next failure, also one with the same words.
TEST(EditorPageModelTest, AnOpenFailurePutAwayStaysAwayForANewPageUntilTheNextFailure) {
    Page page;
    const fs::path open = page.record("20250314-093015.recording");
    const fs::path broken = page.record("20250315-101500.recording");
    // Without events.jsonl opening this package fails and leaves a failure text.
    fs::remove(broken / "events.jsonl");
    page.controller().open(open);
    page.controller().open(broken);
    const QString told = page.model->openFailure();
    ASSERT_TRUE(told.startsWith("打开失败：")) << told.toStdString();
    QSignalSpy changed(page.model.get(), &EditorPageModel::openFailureChanged);
    // Dismissing clears the text with a single notification.
    page.model->dismissOpenFailure();
    EXPECT_EQ(page.model->openFailure(), "");
    EXPECT_EQ(changed.count(), 1);

    // A second page with default services on the same controller does not show the failure
    // dismissed before it was made.
    EditorPageModel again;
    again.setController(&page.controller());
    again.setUi(&page.ui);
    EXPECT_EQ(again.openFailure(), "") << "put away before this page was made";
    page.controller().open(broken);
    // Opening the broken package again fails in the same words, and both pages show it despite the
    // earlier dismissal.
    EXPECT_EQ(again.openFailure(), told) << "a new failure, in the same words";
    EXPECT_EQ(page.model->openFailure(), told);
}

}  // namespace
}  // namespace tavix
