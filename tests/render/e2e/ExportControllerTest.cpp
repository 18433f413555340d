#include "base/files/FileOwnership.h"
#include "render/ExportController.h"
#include "render/support/ControllerFixtures.h"
#include "render/support/ExportFixtures.h"
#include "support/AccessLists.h"
#include "support/CoreApplication.h"
#include "support/MissingRight.h"
#include "support/OwnedFiles.h"
#include "support/PackageFixture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <fstream>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using State = ExportController::State;
using testing::ScratchFolder;

// Answers with a fixed file (or none) and counts the questions.
class ScriptedChooser : public SaveFileChooser {
public:
    std::optional<fs::path> answer;
    int asked = 0;
    SaveFileRequest lastRequest;
    std::optional<fs::path> chooseSaveFile(const SaveFileRequest& request) override {
        ++asked;
        lastRequest = request;
        return answer;
    }
};

void waitWhileExporting(ExportController& controller) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((controller.state().kind == State::Kind::exporting || controller.hasTask()) &&
           std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct Fixture {
    std::shared_ptr<const RecordingProject> project = testing::loadProject(testing::demoPackage());
    std::unique_ptr<PreviewRenderer> preview;  // the editor's renderer, its context current on this thread
    Fixture() {
        testing::coreApplication();  // the controller's outcomes arrive through the main thread's event loop
        auto made = PreviewRenderer::createHeadless();
        if (made) preview = std::move(*made);
    }
};

// Exports over `file`, which exists, in `format`: the replace question has nothing to add, the export finishes
// and the file holds a picture of `codec`.
void exportOverFileWithoutQuestion(Fixture& f, ExportController& controller, ScriptedChooser& chooser,
                                   ExportSettings::Format format, const fs::path& file, const char* codec) {
    ExportSettings settings = controller.settings();
    settings.format = format;
    controller.setSettings(settings);
    chooser.answer = file;
    controller.startExport(f.project, *f.preview);
    ASSERT_TRUE(chooser.lastRequest.replaceNote);
    EXPECT_EQ(chooser.lastRequest.replaceNote(file), std::nullopt);
    waitWhileExporting(controller);
    EXPECT_EQ(controller.state(), State::finished(file));
    EXPECT_EQ(testing::probeVideo(file)["codec_name"], codec);
}

TEST(ExportControllerTest, ExportsToTheChosenFileAndPublishesProgressOnTheMainThread) {
    Fixture f;
    ASSERT_TRUE(f.project && f.preview);
    ScratchFolder folder;
    ScriptedChooser chooser;
    chooser.answer = folder / "chosen.mov";
    ExportController controller(chooser);
    ExportSettings settings = controller.settings();
    settings.format = ExportSettings::Format::mov;
    controller.setSettings(settings);

    std::vector<State> seen;
    int taskChanges = 0;
    QObject::connect(&controller, &ExportController::stateChanged, [&] { seen.push_back(controller.state()); });
    QObject::connect(&controller, &ExportController::taskChanged, [&] { ++taskChanges; });
    controller.startExport(f.project, *f.preview);
    EXPECT_EQ(chooser.lastRequest.title, "导出视频");
    EXPECT_EQ(chooser.lastRequest.proposedName, "20260101-120000.mov");
    // The dialog refuses, before the export starts, what the export would refuse.
    ASSERT_TRUE(chooser.lastRequest.refusal);
    EXPECT_EQ(chooser.lastRequest.refusal(f.project->url / "screen.mov"),
              "不能导出到录制包自己的媒体文件 screen.mov，请换一个位置：" + (f.project->url / "screen.mov").string());
    EXPECT_EQ(chooser.lastRequest.refusal("/dev/null").value_or("").rfind("导出位置是一个设备", 0), 0u);
    EXPECT_EQ(chooser.lastRequest.refusal(folder / "other.mov"), std::nullopt);
    EXPECT_TRUE(controller.hasTask());
    EXPECT_TRUE(controller.hasExporter());

    controller.startExport(f.project, *f.preview);  // already exporting: no second question
    EXPECT_EQ(chooser.asked, 1);

    waitWhileExporting(controller);
    EXPECT_EQ(controller.state(), State::finished(folder / "chosen.mov"));
    EXPECT_FALSE(controller.hasTask());
    EXPECT_FALSE(controller.hasExporter());
    EXPECT_EQ(taskChanges, 2);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), State::exporting(0));
    for (size_t i = 1; i + 1 < seen.size(); ++i) {
        EXPECT_EQ(seen[i].kind, State::Kind::exporting);
        EXPECT_GT(seen[i].progress, seen[i - 1].progress) << "equal reports do not notify";
    }
    EXPECT_EQ(testing::probeVideo(folder / "chosen.mov")["codec_name"], "hevc");
    EXPECT_TRUE(testing::leftoverTemporaries(folder.path()).empty());
}

TEST(ExportControllerTest, CancelEndsInCancelledWithTheEarlierFileIntact) {
    Fixture f;
    ASSERT_TRUE(f.project && f.preview);
    ScratchFolder folder;
    const fs::path output = folder / "out.mp4";
    std::ofstream(output) << "the earlier export";
    ScriptedChooser chooser;
    chooser.answer = output;
    ExportController controller(chooser);
    controller.startExport(f.project, *f.preview);
    controller.cancelExport();
    waitWhileExporting(controller);
    EXPECT_EQ(controller.state(), State::cancelled());
    EXPECT_FALSE(controller.hasTask());
    EXPECT_FALSE(controller.hasExporter());
    EXPECT_EQ(testing::readFile(output), "the earlier export");
    EXPECT_TRUE(testing::leftoverTemporaries(folder.path()).empty());
}

// The editor's export over an existing file, in either format, leaves the file its owner, group and mode; the
// superuser may keep every owner, so the replace question has nothing to add.
TEST(ExportControllerTest, AnExportOverAFileKeepsItsOwnerGroupAndModeInEitherFormat) {
    TAVIX_NEEDS_RIGHT(files::currentProcessIdentity().mayChangeOwners,
                      "only a process that may give files to other users (the superuser) keeps them theirs, and the "
                      "tests do not run as one");
    Fixture f;
    ASSERT_TRUE(f.project && f.preview);
    ScratchFolder folder;
    ScriptedChooser chooser;
    ExportController controller(chooser);
    struct Case {
        ExportSettings::Format format;
        fs::path file;
        testing::Ownership before;
        const char* codec;
    };
    const std::array<Case, 2> cases{{
        {ExportSettings::Format::mp4, folder / "nobodys.mp4", {65534, 65534, 0600}, "h264"},
        {ExportSettings::Format::mov, folder / "shared.mov", {0, 100, 0660}, "hevc"},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testing::writeOwnedFile(c.file, c.before);
        exportOverFileWithoutQuestion(f, controller, chooser, c.format, c.file, c.codec);
        EXPECT_EQ(testing::ownershipOf(c.file), c.before);
    }
    EXPECT_TRUE(testing::leftoverTemporaries(folder.path()).empty());
}

// The editor's export over an existing file, in either format, leaves the file its access list and its
// set-group-ID bit (the superuser may set both), and a file without a list stays without one in a folder whose
// default list gives new files one; the replace question has nothing to add.
TEST(ExportControllerTest, AnExportOverAFileKeepsItsAccessListAndSetGroupIdInEitherFormat) {
    TAVIX_NEEDS_RIGHT(files::currentProcessIdentity().mayChangeOwners,
                      "only a process that may give files to other users (the superuser) keeps them theirs, and the "
                      "tests do not run as one");
    Fixture f;
    ASSERT_TRUE(f.project && f.preview);
    ScratchFolder folder;
    testing::writeOwnedFile(folder / "set-group-id.mp4", {65534, 100, 02750});
    testing::setAccessList(folder / "set-group-id.mp4", "-m u:daemon:rx");
    testing::writeOwnedFile(folder / "plain.mov", {0, 0, 0640});
    testing::setAccessList(folder.path(), "-d -m u:daemon:rw");
    testing::writeFile(folder / "inherited.mov", "the earlier export");
    ScriptedChooser chooser;
    ExportController controller(chooser);
    struct Case {
        ExportSettings::Format format;
        fs::path file;
        const char* codec;
    };
    const std::array<Case, 3> cases{{
        {ExportSettings::Format::mp4, folder / "set-group-id.mp4", "h264"},
        {ExportSettings::Format::mov, folder / "plain.mov", "hevc"},
        {ExportSettings::Format::mov, folder / "inherited.mov", "hevc"},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const testing::Ownership ownership = testing::ownershipOf(c.file);
        const std::string list = testing::accessListOf(c.file);
        exportOverFileWithoutQuestion(f, controller, chooser, c.format, c.file, c.codec);
        EXPECT_EQ(testing::ownershipOf(c.file), ownership);
        EXPECT_EQ(testing::accessListOf(c.file), list);
    }
    EXPECT_EQ(testing::ownershipOf(folder / "set-group-id.mp4"), (testing::Ownership{65534, 100, 02750}));
    EXPECT_EQ(testing::accessListOf(folder / "plain.mov"), "user::rw-\ngroup::r--\nother::---\n\n");
    EXPECT_TRUE(testing::leftoverTemporaries(folder.path()).empty());
}

TEST(ExportControllerTest, FailuresAndADismissedChooser) {
    Fixture f;
    ASSERT_TRUE(f.project && f.preview);
    ScratchFolder folder;
    ScriptedChooser chooser;
    ExportController controller(chooser);
    int stateChanges = 0;
    QObject::connect(&controller, &ExportController::stateChanged, [&] { ++stateChanges; });

    controller.startExport(f.project, *f.preview);  // the user dismissed the dialog
    EXPECT_EQ(controller.state(), State::idle());
    EXPECT_FALSE(controller.hasTask());
    EXPECT_EQ(stateChanges, 0);

    chooser.answer = folder / "missing-folder" / "out.mp4";  // a folder that does not exist is named
    controller.startExport(f.project, *f.preview);
    waitWhileExporting(controller);
    EXPECT_EQ(controller.state().kind, State::Kind::failed);
    EXPECT_EQ(controller.state().message,
              "找不到文件夹 " + (folder / "missing-folder").string() + "，请先建好它或换一个位置");
    EXPECT_FALSE(std::filesystem::exists(folder / "missing-folder")) << "nothing is written";
    EXPECT_FALSE(controller.hasExporter());

    chooser.answer = folder.path();  // a folder
    controller.startExport(f.project, *f.preview);
    waitWhileExporting(controller);
    EXPECT_EQ(controller.state().kind, State::Kind::failed);
    EXPECT_EQ(controller.state().message.rfind("导出位置是一个文件夹", 0), 0u) << controller.state().message;
}

// An edit.json holding 1e308 in the zoom, the transitions, the frame, the picture-in-picture and the volumes
// (damaged, or made by hand) is held to what the controls allow as the editor opens it: the segment zooms 4x,
// the framed recording exports instead of being refused for leaving the picture no room, and the next save
// writes the held numbers, not 1e308 again.
TEST(ExportControllerTest, ARecordingWhoseEditFileHoldsNumbersBeyondTheControlsOpensExportsAndSavesHeld) {
    testing::coreApplication();
    testing::ControllerRig rig;
    const fs::path package = rig.root / testing::demoPackage().filename();
    fs::copy(testing::demoPackage(), package, fs::copy_options::recursive);
    testing::writeFile(package / "edit.json", R"({
        "segments": [{"start": 0.2, "end": 1.8, "level": 1e308, "easeIn": 1e308, "easeOut": 1e308}],
        "frame": {"enabled": true, "padding": 1e308, "cornerRadius": 1e308, "shadow": 1e308},
        "pip": {"cornerRadius": 1e308, "shadow": 1e308},
        "systemVolume": 1e308, "micVolume": 1e308})");
    PreviewController& editor = *rig.controller;
    editor.open(package);
    ASSERT_TRUE(editor.project());
    EXPECT_FALSE(editor.loadError());
    ASSERT_EQ(editor.timeline().segments.size(), 1u);
    EXPECT_EQ(editor.timeline().segments[0].level, 4);
    EXPECT_EQ(editor.timeline().segments[0].easeIn, 1.5);
    const RendererSettings settings = editor.renderer()->settings();
    EXPECT_EQ(settings.frameStyle.padding, 0.2);
    EXPECT_EQ(settings.frameStyle.cornerRadius, 0.05);
    EXPECT_EQ(settings.systemVolume, 2);

    ScratchFolder folder;
    ScriptedChooser chooser;
    chooser.answer = folder / "out.mp4";
    ExportController exporting(chooser);
    exporting.startExport(editor.project(), settings);
    waitWhileExporting(exporting);
    EXPECT_EQ(exporting.state(), State::finished(folder / "out.mp4")) << exporting.state().message;

    editor.save();
    const nlohmann::json saved = nlohmann::json::parse(testing::readFile(package / "edit.json"));
    EXPECT_EQ(saved["segments"][0]["level"], 4.0);
    EXPECT_EQ(saved["segments"][0]["easeOut"], 1.5);
    EXPECT_EQ(saved["frame"]["padding"], 0.2);
    EXPECT_EQ(saved["frame"]["shadow"], 1.0);
    EXPECT_EQ(saved["pip"]["cornerRadius"], 0.5);
    EXPECT_EQ(saved["micVolume"], 2.0);
}

TEST(ExportControllerTest, ProposedNameReplacesThePackageExtension) {
    EXPECT_EQ(ExportController::proposedFileName("/l/20260101-120000.recording", ExportSettings::Format::mov),
              "20260101-120000.mov");
    EXPECT_EQ(ExportController::proposedFileName("/l/a.b.recording/", ExportSettings::Format::mp4), "a.b.mp4");
}

}  // namespace
}  // namespace tavix
