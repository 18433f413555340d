// What the inspector column's models decide: the accordion of the category blocks, the source panel's facts,
// and the export panel's texts and actions on the real editor and export controllers.
#include "editor/EditorUIState.h"
#include "editor/inspector/ExportPanelModel.h"
#include "editor/inspector/InspectorColumnModel.h"
#include "editor/inspector/SourceFacts.h"
#include "render/support/ControllerFixtures.h"
#include "support/PackageFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using Category = EditorUIState::Category;
using testing::ControllerRig;

// Each event time becomes one click, pushed into both `events` and `clicks`. The marker count and
// the event count therefore move together: {1.0, 12.3456} gives 2 of each. Without times, both
// lists stay empty.
RecordingProject projectOf(int64_t width, int64_t height, std::optional<double> duration,
                           std::vector<double> eventTimes = {}) {
    RecordingProject project;
    project.meta.captureWidth = width;
    project.meta.captureHeight = height;
    project.meta.duration = duration;
    for (double t : eventTimes) {
        RecordedEvent event;
        event.t = t;
        event.type = RecordedEvent::Kind::click;
        project.events.push_back(event);
        project.clicks.push_back(event);
    }
    return project;
}

ExportSettings exportSettings(ExportSettings::Resolution resolution,
                              ExportSettings::Format format = ExportSettings::Format::mp4) {
    return ExportSettings{format, resolution, 60, 0.08};
}

// Records what it was asked to show.
class RecordingFileViewer : public FileViewer {
public:
    void revealItem(const fs::path& item) override { items.push_back(item); }
    void revealFolder(const fs::path& folder) override { folders.push_back(folder); }
    std::vector<fs::path> items;
    std::vector<fs::path> folders;
};

// Answers every save panel with `answer` and counts the questions.
class ScriptedChooser : public SaveFileChooser {
public:
    // The call count and the last request let a test check that no save panel was opened, and with
    // which title and proposed name. `answer` defaults to nullopt, which the export tests use as a
    // cancelled save panel.
    std::optional<fs::path> chooseSaveFile(const SaveFileRequest& request) override {
        ++asked;
        lastRequest = request;
        return answer;
    }
    std::optional<fs::path> answer;
    int asked = 0;
    SaveFileRequest lastRequest;
};

TEST(InspectorPanelsTest, TheAccordionOpensOneBlockAtATimeAndASelectionOpensTheSegments) {
    EditorUIState ui;
    ui.setSelectedSegmentID("seg_1");  // before the column exists: opens nothing
    InspectorColumnModel column;
    column.setUi(&ui);
    // openCategory is optional: false here means no block is open.
    EXPECT_FALSE(ui.openCategory());

    column.toggleCategory("声音");
    EXPECT_EQ(ui.openCategory(), Category::audio);
    column.toggleCategory("素材");
    EXPECT_EQ(ui.openCategory(), Category::source) << "opening one block closes the other";
    column.toggleCategory("素材");
    EXPECT_FALSE(ui.openCategory()) << "a second click closes it";

    column.toggleCategory("声音");
    ui.setSelectedSegmentID("seg_2");
    EXPECT_EQ(ui.openCategory(), Category::segments);
    // The spy starts once segments is already open. A count of 0 then shows that neither a new
    // selection nor clearing it emits openCategoryChanged.
    QSignalSpy opened(&ui, &EditorUIState::openCategoryChanged);
    ui.setSelectedSegmentID("seg_3");
    ui.setSelectedSegmentID(std::nullopt);
    EXPECT_EQ(ui.openCategory(), Category::segments) << "a new selection keeps it open, clearing leaves it";
    EXPECT_EQ(opened.count(), 0);

    column.toggleCategory("不存在");
    EXPECT_EQ(ui.openCategory(), Category::segments);

    // blocks() is static, so the titles and summaries do not depend on the ui state: eight blocks,
    // mouse first, source last.
    const QVariantList blocks = InspectorColumnModel::blocks();
    ASSERT_EQ(blocks.size(), 8);
    EXPECT_EQ(blocks[0].toMap()["title"], "鼠标");
    EXPECT_EQ(blocks[0].toMap()["summary"], "光标外观、平滑、点击涟漪");
    EXPECT_EQ(blocks[7].toMap()["title"], "素材");
    EXPECT_EQ(blocks[7].toMap()["summary"], "分辨率、帧率、事件统计");
}

TEST(InspectorPanelsTest, SourceFactsReadTheRecordingAndStandInForAMissingDuration) {
    // With no duration, the duration row falls back to the last event time: 12.3456 is shown to
    // two places as 12.35s.
    RecordingProject project = projectOf(2880, 1800, std::nullopt, {1.0, 12.3456});
    project.meta.fps = 60;
    project.meta.cameraMode = CameraMode::perspective;
    const std::vector<SourceFact> facts = sourceFacts(project);
    const std::array<std::pair<const char*, const char*>, 6> expected{{{"分辨率", "2880×1800"},
                                                                       {"帧率", "60 fps"},
                                                                       {"时长", "12.35s"},
                                                                       {"标记点", "2 个"},
                                                                       {"事件", "2 条"},
                                                                       {"运镜模式", "3D 透视"}}};
    ASSERT_EQ(facts.size(), expected.size());
    for (size_t i = 0; i < facts.size(); ++i) {
        EXPECT_EQ(facts[i].label, expected[i].first);
        EXPECT_EQ(facts[i].value, expected[i].second);
    }
    // With no duration and no events, the duration is 0.00s, both counts are 0, and the camera
    // mode left at its default shows as 放大.
    const std::vector<SourceFact> empty = sourceFacts(projectOf(320, 180, std::nullopt));
    EXPECT_EQ(empty[2].value, "0.00s");
    EXPECT_EQ(empty[3].value, "0 个");
    EXPECT_EQ(empty[4].value, "0 条");
    EXPECT_EQ(empty[5].value, "放大");

    // Before any recording is opened, the panel reports no recording and no rows.
    ControllerRig rig;
    SourcePanelModel model;
    model.setController(rig.controller.get());
    EXPECT_FALSE(model.hasRecording());
    EXPECT_TRUE(model.rows().isEmpty());
    // The meta.json sets fps 30 and interrupted. Opening the package must emit `changed` at least
    // once, and row 1, the frame-rate row, then reads 30 fps.
    const fs::path package = testing::writePackage(
        rig.root, "cut.recording",
        R"({"version":1,"captureWidth":320,"captureHeight":180,"fps":30,"interrupted":true,"cameraMode":"放大"})", "");
    testing::writeScreenMovie(package, 1);
    QSignalSpy changed(&model, &SourcePanelModel::changed);
    rig.controller->open(package);
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(model.interrupted());
    EXPECT_EQ(model.interruptedText(), "此录制曾被中断");
    EXPECT_EQ(model.rows()[1].toMap()["value"], "30 fps");
}

// One row of the size table: a preset, a capture size, and the sizeText expected for them.
struct SizeCase {
    ExportSettings::Resolution resolution;
    int64_t width;
    int64_t height;
    const char* text;
};

TEST(InspectorPanelsTest, TheSizeLineNeverScalesUpAndEstimatesFromTheTruncatedBitRate) {
    using Resolution = ExportSettings::Resolution;
    // p2160 on 1920×1080 keeps the capture size, because nothing is scaled up. p1080 on 2880×1800
    // scales to height 1080 and width 2880×1080/1800 = 1728. source on 1917×1079 drops each side
    // to the even 1916×1078. p720 on 1280×720 is unchanged.
    const std::array<SizeCase, 4> sizes{{{Resolution::p2160, 1920, 1080, "1920×1080"},
                                         {Resolution::p1080, 2880, 1800, "1728×1080"},
                                         {Resolution::source, 1917, 1079, "1916×1078"},
                                         {Resolution::p720, 1280, 720, "1280×720"}}};
    for (auto [resolution, width, height, text] : sizes)
        EXPECT_EQ(ExportPanelModel::sizeText(exportSettings(resolution), projectOf(width, height, 10.0)), text);

    // 0.08 × 1920 × 1080 × 60 = 9 953 280 bit/s, times 60 s over 8: 74 649 600 bytes.
    EXPECT_EQ(exportSettings(Resolution::source).estimatedBytes(1920, 1080, 60), 74'649'600);
    // The estimate is shown in decimal megabytes to one place: 74 649 600 bytes reads as 74.6 MB.
    EXPECT_EQ(ExportPanelModel::estimateText(exportSettings(Resolution::source), projectOf(1920, 1080, 60.0)),
              "约 74.6 MB");
    // No duration and no events means zero seconds and so zero bytes, which is shown in KB.
    EXPECT_EQ(ExportPanelModel::estimateText(exportSettings(Resolution::source), projectOf(1920, 1080, std::nullopt)),
              "约 0 KB")
        << "no duration and no events";
    EXPECT_EQ(ExportPanelModel::estimateText(exportSettings(Resolution::source),
                                             projectOf(1920, 1080, std::nullopt, {30.0, 60.0})),
              "约 74.6 MB")
        << "the last event stands in for the duration";

    EXPECT_EQ(ExportPanelModel::formatNote(ExportSettings::Format::mp4), "H.264 · 兼容性最好，随处可播");
    EXPECT_EQ(ExportPanelModel::formatNote(ExportSettings::Format::mov), "HEVC · 同画质体积约小 40%");
    // The percentage is truncated, not rounded: 0.999 gives 99 and 0.4249 gives 42. 0.29 must
    // still give 29, although 0.29 × 100 in double arithmetic is just under 29.
    for (auto [progress, text] : std::array<std::pair<double, const char*>, 5>{{{0.999, "导出中 99%"},
                                                                                {0.29, "导出中 29%"},
                                                                                {0, "导出中 0%"},
                                                                                {1, "导出中 100%"},
                                                                                {0.4249, "导出中 42%"}}})
        EXPECT_EQ(ExportPanelModel::progressText(progress), text) << progress;
}

// The export panel's model on a real editor controller and export controller.
struct ExportRig {
    explicit ExportRig(bool rendererAvailable = true) : rig(rendererAvailable), exporter(chooser) {
        model.setExportController(&exporter);
        model.setController(rig.controller.get());
    }
    fs::path open(const std::string& name = "20250314-093015.recording") {
        const fs::path package = testing::writeRecording(rig.root, name, 10);
        rig.controller->open(package);
        return package;
    }

    ControllerRig rig;
    ScriptedChooser chooser;
    ExportController exporter;
    ExportPanelModel model;
};

TEST(InspectorPanelsTest, TheExportButtonAsksForAFileOnlyWithARecordingAndACompositorAndACancelChangesNothing) {
    {
        ExportRig rig;
        // With nothing open, startExport must not open the save panel.
        rig.model.startExport();
        EXPECT_EQ(rig.chooser.asked, 0) << "no recording";
        EXPECT_FALSE(rig.model.hasRecording());
    }
    {
        ExportRig rig(false);
        rig.open();
        rig.model.startExport();
        EXPECT_EQ(rig.chooser.asked, 0) << "no compositor";
    }
    ExportRig rig;
    rig.open();
    rig.model.setFormatIndex(1);
    QSignalSpy state(&rig.exporter, &ExportController::stateChanged);
    // The chooser answers nullopt, as a cancelled panel. The state stays Idle, no stateChanged is
    // emitted, no task starts, and the chosen format is kept.
    rig.model.startExport();
    EXPECT_EQ(rig.chooser.asked, 1);
    EXPECT_EQ(rig.chooser.lastRequest.title, "导出视频");
    EXPECT_EQ(rig.chooser.lastRequest.proposedName, "20250314-093015.mov");
    EXPECT_EQ(rig.model.state(), ExportPanelModel::Idle);
    EXPECT_EQ(state.count(), 0);
    EXPECT_FALSE(rig.exporter.hasTask());
    EXPECT_EQ(rig.model.formatIndex(), 1);
}

TEST(InspectorPanelsTest, PickersWriteTheSettingsAndTheStateAreaFollowsTheController) {
    ExportRig rig;
    const fs::path open = rig.open();
    EXPECT_EQ(rig.model.sizeText(), "320×180");
    QSignalSpy settings(&rig.model, &ExportPanelModel::settingsChanged);
    rig.model.setResolutionIndex(4);
    rig.model.setFpsIndex(1);
    rig.model.setFormatIndex(1);
    rig.model.setFormatIndex(7);  // no such option
    EXPECT_EQ(rig.exporter.settings(),
              (ExportSettings{ExportSettings::Format::mov, ExportSettings::Resolution::p720, 30, 0.08}));
    EXPECT_EQ(settings.count(), 3);
    EXPECT_EQ(rig.model.formatNote(), "HEVC · 同画质体积约小 40%");

    using State = ExportController::State;
    // The state is tagged with the open package, so it counts as this recording's own export and
    // the note about another recording stays empty.
    rig.exporter.setState(State::exporting(0.42), open);
    EXPECT_EQ(rig.model.state(), ExportPanelModel::Exporting);
    EXPECT_EQ(rig.model.progressText(), "导出中 42%");
    EXPECT_EQ(rig.model.otherExportNote(), "") << "the open recording's own export";
    // reset during a running export leaves the Exporting state in place.
    rig.model.reset();
    EXPECT_EQ(rig.model.state(), ExportPanelModel::Exporting) << "a running export keeps its state";

    const fs::path written = rig.rig.scratch / "a very long name of an exported video.mp4";
    rig.exporter.setState(State::finished(written));
    // fileName gives only the file's name, without its folder.
    EXPECT_EQ(rig.model.fileName(), "a very long name of an exported video.mp4");
    RecordingFileViewer viewer;
    rig.model.setFileViewer(&viewer);
    rig.model.revealResult();
    EXPECT_EQ(viewer.items, std::vector<fs::path>{written});
    EXPECT_TRUE(viewer.folders.empty());
    rig.model.reset();
    EXPECT_EQ(rig.model.state(), ExportPanelModel::Idle);

    // The failure text from the controller is shown unchanged as the message. A reset then returns
    // the panel to Idle.
    rig.exporter.setState(State::failed("磁盘已满"));
    EXPECT_EQ(rig.model.message(), "磁盘已满");
    rig.model.reset();
    EXPECT_EQ(rig.model.state(), ExportPanelModel::Idle);
    rig.exporter.setState(State::cancelled());
    EXPECT_EQ(rig.model.state(), ExportPanelModel::Cancelled);
}

// The state area tells of the open recording only. An outcome of another recording's export waits until that
// recording is open again; another recording's export still running shows, with whose it is.
TEST(InspectorPanelsTest, TheStateAreaTellsOnlyOfTheOpenRecordingsExport) {
    using State = ExportController::State;
    // own is the panel state expected with the exported recording open. other is the state
    // expected with a different recording open, or none.
    struct Case {
        State state;
        ExportPanelModel::State own;    // with the exported recording open
        ExportPanelModel::State other;  // with another one open, or none
    };
    ExportRig rig;
    const fs::path exported = rig.open("20250314-093015.recording");
    const fs::path other = testing::writeRecording(rig.rig.root, "20250315-101500.recording", 10);
    const std::array<Case, 5> cases{{
        {State::exporting(0.42), ExportPanelModel::Exporting, ExportPanelModel::Exporting},
        {State::finished(rig.rig.scratch / "a.mp4"), ExportPanelModel::Finished, ExportPanelModel::Idle},
        {State::failed("读取失败：文件已损坏"), ExportPanelModel::Failed, ExportPanelModel::Idle},
        {State::cancelled(), ExportPanelModel::Cancelled, ExportPanelModel::Idle},
        {State::idle(), ExportPanelModel::Idle, ExportPanelModel::Idle},
    }};
    // The note names the other recording by the month, day and time taken from its package name,
    // 20250314-093015.
    const std::string note = "这是另一份录制「03-14 09:30:15」的导出，打开那份录制可以看到结果";
    // For each case the exported recording is reopened and the state is tagged to it. Then another
    // recording is opened, and then none. Only Exporting stays visible away from its recording,
    // with the note; the other states read Idle with an empty message and file name.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state.kind));
        rig.rig.controller->open(exported);
        rig.exporter.setState(c.state, exported);
        EXPECT_EQ(rig.model.state(), c.own);
        QSignalSpy shown(&rig.model, &ExportPanelModel::stateAreaShown);
        QSignalSpy changed(&rig.model, &ExportPanelModel::stateChanged);
        for (const bool closed : {false, true}) {
            if (closed)
                rig.rig.controller->closeRecording();
            else
                rig.rig.controller->open(other);
            EXPECT_EQ(rig.model.state(), c.other) << (closed ? "none open" : "another open");
            EXPECT_EQ(rig.model.message(), "");
            EXPECT_EQ(rig.model.fileName(), "");
            EXPECT_EQ(rig.model.otherExportNote().toStdString(), c.other == ExportPanelModel::Exporting ? note : "");
        }
        // Both switches of recording must reach the view as stateChanged.
        EXPECT_GE(changed.count(), 2) << "the view hears of each change of recording";
        rig.rig.controller->open(other);
        rig.model.reset();  // "重试" or "再导一次" have nothing of the other recording's to put away
        // The reset made with the other recording open must leave the controller's state as set.
        EXPECT_EQ(rig.exporter.state(), c.state);
        // The same package reached through a "." path component must still count as the exported
        // recording.
        rig.rig.controller->open(exported.parent_path() / "." / exported.filename());  // spelled otherwise
        EXPECT_EQ(rig.model.state(), c.own) << "its own outcome is there again";
        EXPECT_EQ(shown.count(), 0) << "changing recordings asks for no scrolling";
    }

    // Another recording's export ending changes the area without scrolling to it; the open one's does.
    rig.rig.controller->open(other);
    // An export of the exported recording is running while the other one is open.
    rig.exporter.setState(State::exporting(0.5), exported);
    QSignalSpy shown(&rig.model, &ExportPanelModel::stateAreaShown);
    // A finish reported without a recording stays with the exported one: the open recording's area
    // stays Idle and does not scroll.
    rig.exporter.setState(State::finished(rig.rig.scratch / "a.mp4"));
    EXPECT_EQ(rig.model.state(), ExportPanelModel::Idle);
    EXPECT_EQ(shown.count(), 0);
    // The open recording's own failure shows and asks for one scroll to the state area.
    rig.exporter.setState(State::failed("磁盘已满"), other);
    EXPECT_EQ(rig.model.state(), ExportPanelModel::Failed);
    EXPECT_EQ(shown.count(), 1);
}

}  // namespace
}  // namespace tavix
