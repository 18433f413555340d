// The transport bar in the edit page under real input: its buttons and keys, which act exactly when the
// buttons are enabled and rest while a popup of the page is open, the play button's label and tooltip, and
// the scrubber's press and drag; with screenshots of the bar idle, playing and without a recording, and of
// the scrubber with manual and inferred segments, clicks and marks.
#include "editor/EditorPageLook.h"
#include "editor/transport/ScrubberStrip.h"
#include "editor/ui/EditorPageHarness.h"

#include <QQmlComponent>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavix::testing {
namespace {

constexpr int kTooltipMs = 3000;  // the tooltip shows 0.7 s after the pointer rests

// `top` at `opacity` over `below`, as the window blends them.
QColor over(const QColor& top, double opacity, const QColor& below) {
    auto mix = [&](double a, double b) { return a * opacity + b * (1 - opacity); };
    return QColor::fromRgbF(mix(top.redF(), below.redF()), mix(top.greenF(), below.greenF()),
                            mix(top.blueF(), below.blueF()));
}

// 8-bit rounding; a small shape (a dot 3.5 pt across) is antialiased even at its centre pixel.
void expectColour(const QColor& seen, const QColor& expected, const char* what, int tolerance = 3) {
    EXPECT_NEAR(seen.red(), expected.red(), tolerance) << what;
    EXPECT_NEAR(seen.green(), expected.green(), tolerance) << what;
    EXPECT_NEAR(seen.blue(), expected.blue(), tolerance) << what;
}

class TransportBarTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(page.load()); }

    // A 10 s recording with clicks (inferred segments) and a zoom-mark pair (a manual segment), opened;
    // the first 5 s are free for a new segment at the start.
    void openRecording() {
        std::vector<std::string> events;
        events.push_back(R"({"t":5.8,"type":"zoomIn","x":0.3,"y":0.3})");
        events.push_back(R"({"t":7.2,"type":"zoomOut"})");
        for (double t : {8.9, 9.3})
            events.push_back(R"({"t":)" + std::to_string(t) + R"(,"type":"click","x":0.4,"y":0.5})");
        const auto package =
            writeRecording(page.rig.root, "20250314-093015.recording", 10, events, "放大", "2025-03-14T09:30:15Z");
        page.controller().open(package);
        ASSERT_TRUE(page.controller().hasProject());
    }
    QString text(const char* name) { return page.item(name)->property("text").toString(); }
    QString label(const char* button) {
        return page.item(button)->findChild<QQuickItem*>("keycapLabel")->property("text").toString();
    }
    size_t segmentCount() { return page.controller().timeline().segments.size(); }

    EditorPageHarness page;
};

TEST_F(TransportBarTest, WithoutARecordingTheControlsAndTheirKeysRest) {
    EXPECT_FALSE(page.item("playbackGroup")->isEnabled());
    EXPECT_FALSE(page.item("newSegmentButton")->isEnabled());
    EXPECT_FALSE(page.item("scrubber")->isEnabled());
    EXPECT_FALSE(page.item("deleteSegmentButton")->isEnabled());
    EXPECT_EQ(page.item("deleteSegmentButton")->opacity(), 0.35);
    EXPECT_EQ(text("currentTime"), "00:00.00");
    EXPECT_EQ(text("duration"), "00:00.00");
    page.window().keys({"m", "space", "Right", "BackSpace"});
    EXPECT_FALSE(page.controller().isPlaying());
    EXPECT_EQ(segmentCount(), 0u);
    page.window().screenshot("editor", "transport-no-recording", page.item("transportBar"));
}

TEST_F(TransportBarTest, TheBarLaysOutItsKeycapsTimesAndScrubber) {
    openRecording();
    QQuickItem* bar = page.item("transportBar");
    for (const char* name :
         {"previousFrameButton", "playPauseButton", "nextFrameButton", "newSegmentButton", "deleteSegmentButton"}) {
        QQuickItem* button = page.item(name);
        EXPECT_EQ(button->width(), 26) << name << ": one- and two-character labels get no side room";
        EXPECT_EQ(button->height(), 26) << name;
        EXPECT_NEAR(button->mapToItem(bar, {0, 13}).y(), 23, 0.5) << name << " is centred in the bar";
    }
    EXPECT_EQ(page.item("currentTime")->width(), 62);
    EXPECT_EQ(page.item("duration")->width(), 56);
    EXPECT_EQ(page.item("scrubber")->height(), 22);
    // The scrubber takes what the row leaves: 16 + 3 × 26 + 2 × 4 + 14 + 26 + 14 + 26 + 14 + 62 + 14 | ... | 14 + 56
    // + 16.
    EXPECT_NEAR(page.item("scrubber")->width(),
                bar->width() - 16 - 86 - 14 - 26 - 14 - 26 - 14 - 62 - 14 - 14 - 56 - 16, 0.5);
    EXPECT_EQ(label("previousFrameButton"), "◀|");
    EXPECT_EQ(label("playPauseButton"), "▶");
    EXPECT_EQ(label("nextFrameButton"), "|▶");
    EXPECT_EQ(label("newSegmentButton"), "＋段");
    EXPECT_EQ(label("deleteSegmentButton"), "🗑");
    EXPECT_EQ(text("duration"), "00:10.00");
    // The strip's layers, sampled away from their edges (10 s across the scrubber's width).
    QQuickItem* scrubber = page.item("scrubber");
    auto at = [&](double t, double y) { return page.window().pixel(scrubber, {scrubber->width() * t / 10, y}); };
    const QColor track = QColor::fromRgbF(0.13, 0.13, 0.13);
    const QColor sky = EditorPageLook::sky();
    expectColour(at(2, 10.5), track, "the track");
    expectColour(at(6.5, 10.5), over(sky, 0.7, track), "the manual segment of the marks");
    expectColour(at(9.2, 10.5), over(sky, 0.34, track), "the segment inferred from the clicks");
    expectColour(at(8.9, 17.75), over(EditorPageLook::amber(), 0.85, EditorPageLook::bg()), "a click's dot", 8);
    expectColour(page.window().pixel(scrubber, {scrubber->width() * 0.58 + 0.75, 4}), sky, "the zoom-in tick");
    expectColour(page.window().pixel(page.item("scrubberKnob"), {4.5, 4.5}), Qt::white, "the knob");
    page.window().screenshot("editor", "transport-idle", bar);
    page.window().screenshot("editor", "scrubber-segments-clicks-marks", page.item("scrubber"));
}

// Clicks after the recording's end (a damaged events.jsonl's, thousands of them) are no dots on the scrubber: all
// drawn at its end, they would mark a click the recording does not hold, and take the strip's drawing time.
TEST_F(TransportBarTest, ClicksAfterTheRecordingsEndAreNoDotsOnTheScrubber) {
    std::vector<std::string> events;
    for (int i = 0; i < 5000; ++i)
        events.push_back(R"({"t":)" + std::to_string(8.9 + (i ? 1.1 + i : 0)) + R"(,"type":"click","x":0.4,"y":0.5})");
    page.controller().open(writeRecording(page.rig.root, "20250314-093015.recording", 10, events));
    ASSERT_TRUE(page.controller().hasProject());
    page.window().waitFrames();
    QQuickItem* scrubber = page.item("scrubber");
    const QColor dot = over(EditorPageLook::amber(), 0.85, EditorPageLook::bg());
    expectColour(page.window().pixel(scrubber, {scrubber->width() * 0.89, 17.75}), dot, "the click at 8.9 s", 8);
    expectColour(page.window().pixel(scrubber, {scrubber->width() - 0.5, 17.75}), EditorPageLook::bg(),
                 "no dot at the end");
    page.window().screenshot("editor", "scrubber-clicks-after-the-end", scrubber);
}

TEST_F(TransportBarTest, MAddsASegmentAndSelectsItAndBackspaceOrDeleteRemovesIt) {
    openRecording();
    const size_t before = segmentCount();
    page.window().keys({"m"});
    ASSERT_EQ(segmentCount(), before + 1);
    const auto selected = page.state.selectedSegmentID();
    ASSERT_TRUE(selected);
    EXPECT_TRUE(page.controller().segmentWithID(selected));
    EXPECT_TRUE(page.item("deleteSegmentButton")->isEnabled());
    EXPECT_EQ(page.item("deleteSegmentButton")->opacity(), 1);
    page.window().screenshot("editor", "transport-segment-selected", page.item("transportBar"));

    page.window().keys({"BackSpace"});
    EXPECT_EQ(segmentCount(), before);
    EXPECT_FALSE(page.state.selectedSegmentID());
    EXPECT_EQ(page.item("deleteSegmentButton")->opacity(), 0.35);

    // Without a selection Backspace and Delete do nothing; with one, the PC Delete key deletes too.
    page.window().keys({"BackSpace", "Delete"});
    EXPECT_EQ(segmentCount(), before);
    page.window().click(page.item("newSegmentButton"));
    ASSERT_EQ(segmentCount(), before + 1);
    page.window().keys({"Delete"});
    EXPECT_EQ(segmentCount(), before);
}

TEST_F(TransportBarTest, KeysRestWhileAMenuOrDialogOfThePageIsOpen) {
    openRecording();
    const size_t before = segmentCount();
    // The recordings menu.
    page.window().click(page.item("recordingsMenu"));
    QObject* menu = page.window().object(page.item("recordingsMenu"), "recordingsMenuPopup");
    ASSERT_TRUE(page.window().waitUntil([&] { return menu->property("opened").toBool(); }));
    page.window().keys({"m"});
    EXPECT_EQ(segmentCount(), before);
    menu->setProperty("visible", false);
    ASSERT_TRUE(page.window().waitUntil([&] { return !menu->property("opened").toBool(); }));

    // A modal dialog on the page, registered as the export's save dialog registers itself.
    QQmlComponent component(&page.window().engine());
    component.setData(R"(
import QtQuick.Controls.Basic
Dialog {
    required property var page
    modal: true
    title: "导出视频"
    width: 300; height: 160
    onOpenedChanged: page.setPopupOpen(this, opened)
})",
                      QUrl());
    QObject* dialog = component.createWithInitialProperties(
        {{"page", page.window().root()->property("page")}, {"parent", QVariant::fromValue(page.window().root())}});
    ASSERT_TRUE(dialog) << component.errorString().toStdString();
    QMetaObject::invokeMethod(dialog, "open");
    ASSERT_TRUE(page.window().waitUntil([&] { return dialog->property("opened").toBool(); }));
    page.window().keys({"m", "space", "Right"});
    EXPECT_EQ(segmentCount(), before);
    EXPECT_FALSE(page.controller().isPlaying());
    EXPECT_EQ(page.controller().currentTime(), 0);
    QMetaObject::invokeMethod(dialog, "close");
    ASSERT_TRUE(page.window().waitUntil([&] { return !dialog->property("opened").toBool(); }));
    page.window().keys({"m"});
    EXPECT_EQ(segmentCount(), before + 1) << "the keys act again once it closed";
    delete dialog;
}

TEST_F(TransportBarTest, SpacePlaysAndPausesAndTheLabelAndTooltipFollow) {
    openRecording();
    page.window().keys({"shift+Right", "shift+Right", "shift+Right"});  // the playhead a little way in
    QQuickItem* play = page.item("playPauseButton");
    page.window().hover(play);
    QObject* help = page.window().object(play, "help");
    ASSERT_TRUE(page.window().waitUntil([&] { return help->property("opened").toBool(); }, kTooltipMs));
    EXPECT_EQ(help->property("text").toString(), "播放 空格");

    page.window().keys({"space"});
    EXPECT_TRUE(page.controller().isPlaying());
    EXPECT_EQ(label("playPauseButton"), "❚❚");
    EXPECT_EQ(help->property("text").toString(), "暂停 空格");
    page.window().screenshot("editor", "transport-playing-tooltip");
    // The bar alone without the tooltip, which would stand cut off at its top edge.
    page.window().leave();
    ASSERT_TRUE(page.window().waitUntil([&] { return !help->property("visible").toBool(); }));
    EXPECT_TRUE(page.controller().isPlaying());
    page.window().screenshot("editor", "transport-playing", page.item("transportBar"));

    page.window().keys({"space"});
    EXPECT_FALSE(page.controller().isPlaying());
    EXPECT_EQ(label("playPauseButton"), "▶");
    EXPECT_EQ(help->property("text").toString(), "播放 空格");
}

TEST_F(TransportBarTest, ArrowsStepAFrameShiftASecondAndAShiftClickReadsItsOwnEvent) {
    openRecording();  // 60 fps
    page.window().keys({"shift+Right", "shift+Right"});
    EXPECT_DOUBLE_EQ(page.controller().currentTime(), 2);
    page.window().keys({"Right"});
    EXPECT_DOUBLE_EQ(page.controller().currentTime(), 2 + 1.0 / 60);
    page.window().keys({"Left", "Left"});
    EXPECT_DOUBLE_EQ(page.controller().currentTime(), 2 - 1.0 / 60);
    EXPECT_EQ(text("currentTime"), "00:01.98");

    page.window().click(page.item("nextFrameButton"));
    EXPECT_DOUBLE_EQ(page.controller().currentTime(), 2);
    page.window().holdKey("shift");
    page.window().click(page.item("nextFrameButton"));
    page.window().releaseKey("shift");
    EXPECT_DOUBLE_EQ(page.controller().currentTime(), 3);
    page.window().holdKey("shift");
    page.window().click(page.item("previousFrameButton"));
    page.window().releaseKey("shift");
    EXPECT_DOUBLE_EQ(page.controller().currentTime(), 2);
}

TEST_F(TransportBarTest, APressOnTheScrubberSeeksAtOnceAndADragFollowsPastEitherEnd) {
    openRecording();
    QQuickItem* scrubber = page.item("scrubber");
    auto* strip = qobject_cast<ScrubberStrip*>(page.item("scrubberStrip"));
    ASSERT_TRUE(strip);
    page.window().waitFrames();
    const int paints = strip->paintCount();

    page.window().press(scrubber);
    EXPECT_NEAR(page.controller().currentTime(), 5, 0.05) << "the press alone, before any move";
    page.window().hover(scrubber, {scrubber->width() + 80, 11});
    EXPECT_DOUBLE_EQ(page.controller().currentTime(), 10);
    page.window().hover(scrubber, {-80, 11});
    EXPECT_DOUBLE_EQ(page.controller().currentTime(), 0);
    page.window().hover(scrubber, {scrubber->width() / 4, 11});
    page.window().release();
    EXPECT_NEAR(page.controller().currentTime(), 2.5, 0.05);
    QQuickItem* knob = page.item("scrubberKnob");
    EXPECT_NEAR(knob->x() + knob->width() / 2, scrubber->width() / 4, 0.5);
    page.window().waitFrames();
    EXPECT_EQ(strip->paintCount(), paints) << "moving the playhead redraws only the knob";
    page.window().screenshot("editor", "scrubber-after-drag", page.item("transportBar"));
}

}  // namespace
}  // namespace tavix::testing
