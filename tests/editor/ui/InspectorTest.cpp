// The inspector column in the edit page under real input: the accordion of the category blocks, the rows'
// bindings (a drag is one undo step, undo moves the knob back, the camera path waits for the end of a degree
// drag), the audio and source panels; with screenshots of the column closed, of the audio panel with and
// without narration and without a recording, and of an interrupted recording's source panel.
#include "editor/EditorPageLook.h"
#include "editor/EditorPageModel.h"
#include "editor/look/Palette.h"
#include "editor/ui/EditorPageHarness.h"
#include "support/PackageFixture.h"
#include "support/ui/PropertyWatch.h"

#include <gtest/gtest.h>

#include <array>

namespace tavix::testing {
namespace {

// Deadlines, generous for a busy machine (waits end as soon as the condition holds).
constexpr int kSpringSettledMs = 8000;  // Motion.spring settles within half a second
constexpr int kTooltipMs = 8000;        // the tooltip shows 0.7 s after the pointer rests
constexpr int kHoverDeadlineMs = 5000;  // Motion.hover is 160 ms
constexpr int kHoverSettledMs = 400;    // before a screenshot of the hover look

// The eight category blocks in the order the tests expect them; each is found as the item named
// "category:" plus its title, and the loops below check that every one is closed or shows its
// summary.
const std::array<const char*, 8> kTitles{"鼠标", "视角", "运镜", "声音", "画中画", "画框", "片段", "素材"};

// The item named `name` below `under`, or null (and a failure).
QQuickItem* inside(QQuickItem* under, const char* name) {
    // findChild searches the whole QObject tree below `under`, so a name only has to be unique
    // within its block. A null `under`, which is what block() gives for an unknown title, yields
    // null instead of a lookup.
    QQuickItem* found = under ? under->findChild<QQuickItem*>(name) : nullptr;
    // ADD_FAILURE records a non-fatal failure, so the test goes on and the message names where the
    // lookup was made.
    if (!found)
        ADD_FAILURE() << "no item \"" << name << "\" below " << (under ? under->objectName().toStdString() : "");
    return found;
}

// Every test starts on the whole edit page at its default size, with no recording open and every
// category block closed.
class InspectorTest : public ::testing::Test {
protected:
    // ASSERT inside SetUp stops the test before its body runs if the page fails to load.
    void SetUp() override { ASSERT_TRUE(page.load()); }

    // For example, block("声音") looks up the item named "category:声音" anywhere in the window.
    QQuickItem* block(const QString& title) { return page.window().item("category:" + title); }
    QQuickItem* header(const QString& title) { return inside(block(title), "header"); }
    QQuickItem* panelBox(const QString& title) { return inside(block(title), "panelBox"); }
    // The summary line is visible only while its block is closed. The tests use it as the
    // closed-state sign that does not depend on the spring having finished.
    bool showsSummary(const QString& title) { return inside(block(title), "summary")->isVisible(); }
    // This reads the UI state, not the drawn items. It is empty when no block is open, as after
    // the second header click below.
    QString openCategory() { return page.state.openCategoryText(); }
    // Real input once the last change is laid out, so that it lands where the item is drawn.
    void click(QQuickItem* item) {
        page.window().waitFrames();
        page.window().click(item);
    }
    void drag(QQuickItem* item, QPointF offset) {
        page.window().waitFrames();
        page.window().drag(item, offset);
    }
    // The harness decides when the open block has settled. The deadline allows for the spring on a
    // slow machine.
    bool settledOpen(const QString& title) { return page.waitUntilCategoryOpen(title, kSpringSettledMs); }
    // A height of exactly 0 means the spring has fully closed the box, not just started shrinking
    // it.
    bool settledClosed(const QString& title) {
        QQuickItem* box = panelBox(title);
        return page.window().waitUntil([&] { return box->height() == 0; }, kSpringSettledMs);
    }
    // This sets the open category directly, with no header click, for tests that only need the
    // block open before they act inside it.
    void open(const QString& title) {
        page.state.setOpenCategoryText(title);
        ASSERT_TRUE(settledOpen(title)) << title.toStdString();
    }
    // The package has no media, so the audio panel shows no narration track for it.
    std::filesystem::path openRecording() {
        const auto package = page.record("20250314-093015.recording", "2025-03-14T09:30:15Z");
        page.controller().open(package);
        return package;
    }

    EditorPageHarness page;
};

// A closed block shows its summary and a zero-height panel box, and its chevron is turned by -90.
// The export panel is shown even with no recording open.
TEST_F(InspectorTest, TheColumnShowsEveryBlockClosedAndTheExportPanelWithoutARecording) {
    for (const char* title : kTitles) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(block(title));
        EXPECT_TRUE(showsSummary(title));
        EXPECT_EQ(panelBox(title)->height(), 0);
        EXPECT_EQ(inside(block(title), "chevron")->rotation(), -90);
    }
    EXPECT_EQ(inside(block("鼠标"), "summary")->property("text").toString(), "光标外观、平滑、点击涟漪");
    EXPECT_TRUE(page.item("exportPanel")->isVisible());
    // The screenshot is clipped to the inspector column.
    page.window().screenshot("editor", "inspector-closed", page.item("inspector"));
}

TEST_F(InspectorTest, AHeaderClickOpensItsBlockWithTheSpringClosesTheOtherAndASecondClickClosesIt) {
    // Whether frames show heights in between depends on how busy the machine is; that the spring ran does not.
    PropertyWatch growth(panelBox("声音"), "growing");
    click(header("声音"));
    EXPECT_EQ(openCategory(), "声音");
    ASSERT_TRUE(settledOpen("声音"));
    EXPECT_GE(growth.count(true), 1) << "the panel grows with the spring, not at once";
    EXPECT_FALSE(showsSummary("声音"));
    QQuickItem* chevron = inside(block("声音"), "chevron");
    // The chevron turns from -90 to 0 while the block opens, so the test waits for it to finish
    // instead of reading it at once.
    EXPECT_TRUE(page.window().waitUntil([&] { return chevron->rotation() == 0; }, kSpringSettledMs))
        << "the chevron turns down with the spring";
    // An open block's title takes the primary text colour and its icon the accent colour.
    EXPECT_EQ(inside(block("声音"), "title")->property("color").value<QColor>().rgb(), look::Palette::text1().rgb());
    EXPECT_EQ(inside(block("声音"), "icon")->property("color").value<QColor>().rgb(), look::Palette::accent().rgb());

    // Opening a second block replaces the open category, so the first one closes and shows its
    // summary again.
    click(header("素材"));
    EXPECT_EQ(openCategory(), "素材");
    EXPECT_TRUE(settledClosed("声音"));
    EXPECT_TRUE(settledOpen("素材"));
    EXPECT_TRUE(showsSummary("声音"));

    // Clicking the header of the open block clears the open category to an empty string, and every
    // block is closed afterwards.
    click(header("素材"));
    EXPECT_EQ(openCategory(), "");
    EXPECT_TRUE(settledClosed("素材"));
    for (const char* title : kTitles) EXPECT_TRUE(showsSummary(title)) << title;
}

// Selecting a segment forces the 片段 block open over whichever block was open. Changing the
// selection keeps it open, and clearing the selection with nullopt does not close it.
TEST_F(InspectorTest, SelectingASegmentOpensTheSegmentsBlockAndClearingTheSelectionLeavesItOpen) {
    open("声音");
    page.state.setSelectedSegmentID("seg_1200");
    EXPECT_EQ(openCategory(), "片段");
    EXPECT_TRUE(settledClosed("声音"));
    page.state.setSelectedSegmentID("seg_3400");
    EXPECT_EQ(openCategory(), "片段");
    page.state.setSelectedSegmentID(std::nullopt);
    EXPECT_EQ(openCategory(), "片段");
}

// The lifted flag follows the pointer only on closed blocks. While a block is open, the pointer is
// still reported by hovering, but lifted stays false.
TEST_F(InspectorTest, OnlyClosedBlocksLiftUnderThePointerAndOpeningOneUnderItReturnsItToRest) {
    QQuickItem* card = inside(block("运镜"), "card");
    page.window().waitFrames();
    page.window().hover(header("运镜"));
    EXPECT_TRUE(page.window().waitUntil([&] { return card->property("lifted").toBool(); }, kHoverDeadlineMs));
    click(header("运镜"));
    EXPECT_FALSE(card->property("lifted").toBool()) << "the open block stays still under the pointer";
    EXPECT_TRUE(card->property("hovering").toBool());
    click(header("运镜"));
    EXPECT_TRUE(card->property("lifted").toBool()) << "closed again under the pointer: the hover look at once";
}

TEST_F(InspectorTest, ASliderDragIsOneUndoStepAndUndoMovesTheKnobBack) {
    openRecording();
    open("声音");
    QQuickItem* row = page.item("systemVolumeRow");
    QQuickItem* slider = inside(row, "slider");
    QQuickItem* knob = inside(slider, "knob");
    // The knob's resting x at 100% is kept so the test can compare it after the undo.
    const double restingX = knob->x();
    EXPECT_EQ(inside(row, "readout")->property("text").toString(), "100%");

    // A 40-pixel drag to the right of the slider raises the system volume above 1.0. The whole
    // drag counts as one undo step, however many values it passed through.
    drag(slider, {40, 0});
    const double gain = page.controller().renderer()->settings().systemVolume;
    EXPECT_GT(gain, 1.0);
    EXPECT_EQ(page.controller().undoStack().size(), 1u);
    // The slider's value equals the gain the renderer holds, so the row reads the model rather
    // than keeping its own copy.
    EXPECT_EQ(slider->property("value").toDouble(), gain);
    EXPECT_NE(inside(row, "readout")->property("text").toString(), "100%");

    click(page.item("undoButton"));
    EXPECT_EQ(page.controller().renderer()->settings().systemVolume, 1.0);
    // After the drag has moved the slider itself, the undo must still reach it through the
    // binding.
    EXPECT_EQ(slider->property("value").toDouble(), 1.0) << "the slider's binding survived its own moves";
    // The knob may animate back, so the test waits for it to reach its resting x instead of
    // checking at once.
    EXPECT_TRUE(page.window().waitUntil([&] { return knob->x() == restingX; }));
    EXPECT_EQ(inside(row, "readout")->property("text").toString(), "100%");
}

TEST_F(InspectorTest, TheMuteButtonSilencesAndRestoresAHundredPercentWithItsOwnLookAndTooltip) {
    // A recording with media has a narration track, so the microphone row exists.
    page.controller().open(page.recordWithMedia("20250314-093015.recording", 1));
    open("声音");
    QQuickItem* row = page.item("micVolumeRow");
    QQuickItem* mute = inside(row, "muteButton");
    // Muting sets the microphone volume to 0 and shows 0% in the readout. The icon changes to
    // speaker-slash in the warning colour, and the tooltip offers to restore 100%.
    click(mute);
    EXPECT_EQ(page.controller().renderer()->settings().micVolume, 0.0);
    EXPECT_EQ(inside(row, "readout")->property("text").toString(), "0%");
    EXPECT_EQ(inside(mute, "speaker")->property("name").toString(), "speaker-slash");
    EXPECT_EQ(inside(mute, "speaker")->property("color").value<QColor>().rgb(), look::Palette::warn().rgb());
    // The tooltip opens only after the pointer has rested on the button, so the test waits for its
    // opened flag.
    QObject* help = page.window().object(mute, "help");
    EXPECT_TRUE(page.window().waitUntil([&] { return help->property("opened").toBool(); }, kTooltipMs));
    EXPECT_EQ(help->property("text").toString(), "恢复到 100%");
    page.window().screenshot("editor", "audio-muted", page.item("inspector"));

    // The second click brings the volume back to 1.0 as a separate undo step, which makes two in
    // all.
    click(mute);
    EXPECT_EQ(page.controller().renderer()->settings().micVolume, 1.0);
    EXPECT_EQ(page.controller().undoStack().size(), 2u) << "each click its own step";
}

// The audio panel has three states here: no recording, a recording without narration, and a
// recording with media and a narration track.
TEST_F(InspectorTest, TheAudioPanelOffersTheNarrationOnlyWithANarrationTrack) {
    open("声音");
    EXPECT_TRUE(page.item("noRecording")->isVisible());
    EXPECT_FALSE(page.item("systemVolumeRow")->isVisible());
    page.window().screenshot("editor", "audio-no-recording", page.item("inspector"));

    openRecording();  // without media: no narration track
    EXPECT_FALSE(page.controller().hasNarrationTrack());
    // Opening a recording keeps the 声音 block open, so the test waits for it to settle with its new
    // content.
    EXPECT_TRUE(settledOpen("声音"));
    EXPECT_FALSE(page.item("noRecording")->isVisible());
    EXPECT_TRUE(page.item("systemVolumeRow")->isVisible());
    EXPECT_FALSE(page.item("micVolumeRow")->isVisible());
    EXPECT_TRUE(page.item("noMicrophone")->isVisible());
    page.window().screenshot("editor", "audio-no-narration", page.item("inspector"));

    page.controller().open(page.recordWithMedia("20250315-101500.recording", 1));
    EXPECT_TRUE(page.controller().hasNarrationTrack());
    EXPECT_TRUE(settledOpen("声音"));
    EXPECT_TRUE(page.item("micVolumeRow")->isVisible());
    EXPECT_FALSE(page.item("noMicrophone")->isVisible());
    page.window().screenshot("editor", "audio-narration", page.item("inspector"));
}

TEST_F(InspectorTest, TheSourcePanelListsTheRecordingsFactsAndWarnsOfAnInterruption) {
    open("素材");
    EXPECT_TRUE(page.item("noRecording")->isVisible());
    // The metadata sets each fact checked below and marks the recording as interrupted with a
    // reason. The two JSONL lines are the recording's events.
    const auto package =
        writePackage(page.rig.root, "20250314-093015.recording",
                     R"({"version":1,"captureWidth":2880,"captureHeight":1800,"fps":60,"interrupted":true,)"
                     R"("interruptReason":"系统声音：系统声音在录制途中断开了（声音服务器停止，或输出设备被移除），)"
                     R"(之后的系统声音没有录下","cameraMode":"3D 透视"})",
                     R"({"t":1.5,"type":"click","x":0.4,"y":0.5,"button":"left","clickCount":1})"
                     "\n"
                     R"({"t":12.3456,"type":"move","x":0.5,"y":0.5})"
                     "\n");
    testing::writeScreenMovie(package, 13);
    page.controller().open(package);
    ASSERT_TRUE(settledOpen("素材"));
    // The event count, 2 条, matches the two event lines written above. Each fact is looked up as
    // "fact:" plus its label, with a "value" child holding the text.
    const std::array<std::pair<const char*, const char*>, 6> facts{{{"分辨率", "2880×1800"},
                                                                    {"帧率", "60 fps"},
                                                                    {"时长", "12.35s"},
                                                                    {"标记点", "1 个"},
                                                                    {"事件", "2 条"},
                                                                    {"运镜模式", "3D 透视"}}};
    for (auto [label, value] : facts)
        EXPECT_EQ(inside(page.window().item(QString("fact:") + label), "value")->property("text").toString(), value)
            << label;
    QQuickItem* warning = page.item("interrupted");
    EXPECT_TRUE(warning->isVisible());
    // The warning is the fixed prefix followed by the interruptReason string exactly as the
    // metadata gives it.
    EXPECT_EQ(warning->property("text").toString(),
              "此录制曾被中断：系统声音：系统声音在录制途中断开了（声音服务器停止，或输出设备被移除），"
              "之后的系统声音没有录下");
    // A reason this long fits the column only by wrapping, so its width must stay within the
    // inspector's.
    EXPECT_LE(warning->width(), page.item("inspector")->width()) << "the reason wraps within the panel";
    EXPECT_EQ(warning->property("color").value<QColor>().rgb(), look::Palette::warn().rgb());
    page.window().screenshot("editor", "source-interrupted", page.item("inspector"));
}

// The rows on their own, as a panel lays them out, over the page's model.
constexpr char kRowsScene[] = R"(
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Editor
import Tavix.Look as Look

Rectangle {
    id: scene
    required property PreviewController controller
    required property EditorUIState ui
    required property ExportController exportController
    readonly property EditorPageModel page: pageModel
    readonly property color t1: EditorLook.t1
    color: Look.Palette.panel

    EditorPageModel { id: pageModel; controller: scene.controller; ui: scene.ui }

    ColumnLayout {
        x: 11; y: 11; width: 266
        spacing: 7
        SectionHeader { title: "光标" }
        SliderRow {
            objectName: "scaleRow"
            label: "大小"; from: 0.5; to: 3; format: "%.2f"
            binding: UndoableBinding { base: RendererBinding { page: pageModel; field: "cursorScale"; fallback: 1 } }
        }
        ToggleRow {
            objectName: "strokeRow"
            label: "白色描边"
            binding: RendererBinding { page: pageModel; field: "rippleStroke"; fallback: false }
        }
        StatRow { label: "事件"; value: "120 条" }
        DegreeRow { objectName: "fovRow"; view: scene; label: "视角"; field: "lensFov"; from: 12; to: 70 }
        Footnote { objectName: "note"; text: "<b>加粗</b> & <i>斜体</i> 照原样显示" }
    }
}
)";

// This test uses its own harness with the rows-only scene instead of the fixture's whole page, so
// the rows are tested without the category blocks.
TEST(InspectorRowsTest, RowsShowTheModelWriteOnUserActionsOnlyAndRebuildTheCameraAfterADegreeDrag) {
    EditorPageHarness page;
    ASSERT_TRUE(page.loadText(kRowsScene, {288, 300}));
    page.controller().open(page.record("20250314-093015.recording", "2025-03-14T09:30:15Z"));
    UiWindow& window = page.window();

    // A value outside the slider's range is shown clamped by the knob and never written back.
    auto* model = window.root()->property("page").value<EditorPageModel*>();
    // 5 is above the slider's range of 0.5 to 3. The text shows the true value formatted as
    // "%.2f", while the slider shows 3.
    model->renderer()->setCursorScale(5);
    QQuickItem* scale = window.item("scaleRow");
    EXPECT_EQ(inside(inside(scale, "value"), "valueText")->property("text").toString(), "5.00");
    EXPECT_EQ(inside(scale, "slider")->property("value").toDouble(), 3);
    // After a frame has passed, the renderer still holds 5 and nothing is on the undo stack, so
    // showing the clamped value did not write it back.
    window.waitFrames();
    EXPECT_EQ(page.controller().renderer()->settings().cursorSettings.scale, 5);
    EXPECT_TRUE(page.controller().undoStack().empty());

    // A user drag does write: one undo step, with a value within range below the maximum of 3. The
    // text catches up asynchronously, so the test waits for "%.2f" of that value.
    window.drag(inside(scale, "slider"), {30, 0});
    EXPECT_EQ(page.controller().undoStack().size(), 1u);
    const double dragged = page.controller().renderer()->settings().cursorSettings.scale;
    EXPECT_LT(dragged, 3);
    EXPECT_TRUE(window.waitUntil([&] {
        return inside(inside(scale, "value"), "valueText")->property("text").toString() ==
               QString::asprintf("%.2f", dragged);
    }));

    // The toggle has no undo wrapper in the scene, yet each of the two clicks adds a step. With
    // the drag, that makes three, and the stroke ends where it started.
    QQuickItem* toggle = inside(window.item("strokeRow"), "switch");
    const bool stroke = page.controller().renderer()->settings().rippleSettings.stroke;
    window.click(toggle);
    window.click(toggle);
    EXPECT_EQ(page.controller().renderer()->settings().rippleSettings.stroke, stroke);
    EXPECT_EQ(page.controller().undoStack().size(), 3u) << "one step per click";
    // Undoing the second click leaves the first click's value, and the switch follows the model
    // back to it.
    page.controller().undo();
    EXPECT_EQ(toggle->property("checked").toBool(), !stroke) << "the switch follows the undo";

    // Pressing and then moving the pointer to 80% of the field-of-view slider's width is a drag in
    // progress. The camera track must stay unchanged until the release.
    QQuickItem* fov = inside(window.item("fovRow"), "slider");
    const auto trackBefore = page.controller().renderer()->settings().cameraTrack;
    window.press(fov);
    window.hover(fov, {fov->width() * 0.8, fov->height() / 2});
    EXPECT_EQ(page.controller().renderer()->settings().cameraTrack, trackBefore) << "not during the drag";
    window.release();
    EXPECT_NE(page.controller().renderer()->settings().cameraTrack, trackBefore) << "rebuilt once it ends";

    // The footnote is plain text, so its markup and ampersand are shown literally rather than
    // rendered.
    QQuickItem* note = inside(window.item("note"), "footnoteText");
    EXPECT_EQ(note->property("text").toString(), "<b>加粗</b> & <i>斜体</i> 照原样显示");
    EXPECT_EQ(note->property("textFormat").toInt(), Qt::PlainText);
    // The pointer rests on the scale row, and the test waits long enough for its hover look to
    // settle before the screenshot.
    window.hover(scale);
    window.waitMs(kHoverSettledMs);
    window.screenshot("editor", "inspector-rows");
}

}  // namespace
}  // namespace tavix::testing
