// The motion and segments panels' models on the real editor controller with packages in a scratch library:
// the motion panel's statistics, its reset and its undo steps, the ease tiles' curves, the selected-segment
// card's texts and writes, and the follow-speed binding.
#include "editor/EditorPageModel.h"
#include "editor/EditorUIState.h"
#include "editor/inspector/UndoableBinding.h"
#include "editor/motion/EaseCurves.h"
#include "editor/motion/FollowSpeedBinding.h"
#include "editor/motion/MotionPanelModel.h"
#include "editor/motion/SegmentBinding.h"
#include "editor/motion/SegmentCardModel.h"
#include "render/support/ControllerFixtures.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using testing::ControllerRig;

// Builds one event object as JSON text; std::to_string prints six decimals, so t = 2 becomes
// 2.000000, still a JSON number.
std::string eventAt(const char* type, double t, double x, double y) {
    return "{\"t\":" + std::to_string(t) + ",\"type\":\"" + type + "\",\"x\":" + std::to_string(x) +
           ",\"y\":" + std::to_string(y) + "}";
}

// The cursor resting at (0.25, 0.75) and two mark pairs, 2 -> 5 s and 7 -> 10 s: inference finds two segments.
std::vector<std::string> markEvents() {
    return {eventAt("move", 0, 0.25, 0.75), eventAt("zoomIn", 2, 0.3, 0.3), eventAt("zoomOut", 5, 0.3, 0.3),
            eventAt("zoomIn", 7, 0.7, 0.6), eventAt("zoomOut", 10, 0.7, 0.6)};
}

// A page on the real controller (with a compositor) and the panels' models.
struct Panels {
    // The timer factory hands out rig.timing's timers, so rig.timing.advance drives every timer
    // the page starts. The page is given its controller and interface state before the two models
    // are attached to it.
    Panels() {
        EditorPageModel::Services services;
        services.arguments = QStringList{"tavix"};
        services.makeTimer = [this] { return rig.timing.makeTimer(); };
        page = std::make_unique<EditorPageModel>(std::move(services));
        page->setController(rig.controller.get());
        page->setUi(&ui);
        motion.setPage(page.get());
        card.setPage(page.get());
    }
    // Opens a package with the given segments stored in its edit.json (hand-made ones).
    void openWith(double duration, const std::vector<EditDocument::Segment>& segments,
                  const std::vector<std::string>& events = {}, const std::string& name = "a.recording") {
        // edit.json is written into the package before opening, so the controller loads these
        // stored segments instead of inferring its own.
        const fs::path package = testing::writeRecording(rig.root, name, duration, events);
        EditDocument document;
        document.segments = segments;
        testing::writeEditFile(package, document);
        controller().open(package);
    }
    void select(const std::string& id) { ui.setSelectedSegmentID(id); }
    PreviewController& controller() { return *rig.controller; }
    // The number of entries on the controller's undo stack, compared before and after an action to
    // count its steps.
    size_t undoSteps() { return controller().undoStack().size(); }

    // Declared first, so it is constructed before the page that uses its timers and controller,
    // and destroyed after it.
    ControllerRig rig;
    EditorUIState ui;
    std::unique_ptr<EditorPageModel> page;
    MotionPanelModel motion;
    SegmentCardModel card;
};

// testing::documentSegment's segments count as hand-made (the third coverage case shows the manual
// row), so the flag is cleared to make an inferred one.
EditDocument::Segment automatic(const std::string& id, double start, double end) {
    EditDocument::Segment segment = testing::documentSegment(id, start, end);
    segment.isManual = false;
    return segment;
}

TEST(MotionPanelsTest, StatisticsCountSegmentsHandMadeOnesAndTheCoverageOfTheRecording) {
    Panels panels;
    EXPECT_EQ(panels.motion.segmentCountText(), "0 段");
    EXPECT_FALSE(panels.motion.showsCoverage()) << "no recording";

    std::vector<EditDocument::Segment> twelve;
    // Twelve 0.5 s segments every 2 s cover 12 × 0.5 = 6 s of the 100 s, shown as 6%.
    for (int i = 0; i < 12; ++i) twelve.push_back(automatic("s" + std::to_string(i), i * 2.0, i * 2.0 + 0.5));
    // Only two of the twelve are hand-made, so the manual row reads 2 段.
    twelve[3].isManual = twelve[7].isManual = true;
    panels.openWith(100, twelve);
    EXPECT_EQ(panels.motion.segmentCountText(), "12 段");
    EXPECT_TRUE(panels.motion.showsManualCount());
    EXPECT_EQ(panels.motion.manualCountText(), "2 段");
    EXPECT_EQ(panels.motion.coverageText(), "6%");

    struct CoverageCase {
        const char* name;
        double duration;  // negative: meta.duration absent
        std::vector<EditDocument::Segment> segments;
        const char* shown;
        bool showsManual;
    };
    // First case: 1.87 + 1.87 = 3.74 s of 10 s is shown as 37%. Second case: lengths are summed, 2
    // + 1 = 3 s over 2 s, and capped at 100%. Third case: without a duration or events the
    // coverage row still shows, at 0%.
    const std::array<CoverageCase, 3> cases{{
        {"0.374", 10, {automatic("a", 0, 1.87), automatic("b", 5, 6.87)}, "37%", false},
        {"above 1 is capped", 2, {automatic("a", 0, 2), automatic("b", 0.5, 1.5)}, "100%", false},
        {"no duration, no events", -1, {testing::documentSegment("a", 0, 1)}, "0%", true},
    }};
    for (const CoverageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Panels fresh;
        // A negative duration copies a 5 s recording with its meta duration removed and its events
        // emptied, so neither the meta nor the events give a length.
        if (c.duration < 0) {
            const fs::path source = testing::writeRecording(fresh.rig.root, "src.recording", 5);
            const fs::path package =
                testing::copyRecording(source, "b.recording", [](nlohmann::json& meta, std::string& events) {
                    meta.erase("duration");
                    events.clear();
                });
            EditDocument document;
            document.segments = c.segments;
            testing::writeEditFile(package, document);
            fresh.controller().open(package);
        } else {
            fresh.openWith(c.duration, c.segments);
        }
        EXPECT_TRUE(fresh.motion.showsCoverage());
        EXPECT_EQ(fresh.motion.coverageText(), c.shown);
        EXPECT_EQ(fresh.motion.showsManualCount(), c.showsManual) << "the row shows from one hand-made on";
    }
}

TEST(MotionPanelsTest, ResetInfersAgainAtOnceWithoutHandEditsAndAsksFirstWithThem) {
    Panels panels;
    std::vector<EditDocument::Segment> seven;
    // Seven segments, each 2.3 s long, starting every 4 s from 0.5 s.
    for (int i = 0; i < 7; ++i) seven.push_back(automatic("s" + std::to_string(i), i * 4.0 + 0.5, i * 4.0 + 2.8));
    // Inferred segments only (no edit.json): no hand edits.
    panels.controller().open(testing::writeRecording(panels.rig.root, "a.recording", 30, markEvents()));
    ASSERT_FALSE(panels.controller().hasManualEdits());

    // Without hand edits, the reset neither asks for confirmation nor adds an undo step.
    panels.motion.requestReset();
    EXPECT_FALSE(panels.page->confirmingReset()) << "no hand edits: no alert";
    EXPECT_EQ(panels.undoSteps(), 0u);
    const std::vector<ZoomSegment> inferred = panels.controller().timeline().segments;
    EXPECT_EQ(inferred.size(), 2u);

    // Hand edits on seven segments, in another recording.
    panels.openWith(30, seven, markEvents(), "b.recording");
    // A single level edit is enough for the controller to report hand edits, and it is one undo
    // step.
    panels.controller().updateSegment(std::string("s2"), PreviewController::SegmentField::level, 3);
    ASSERT_TRUE(panels.controller().hasManualEdits());
    ASSERT_EQ(panels.undoSteps(), 1u);
    const size_t steps = panels.undoSteps();
    panels.motion.requestReset();
    EXPECT_TRUE(panels.page->confirmingReset());
    // The 7 in the message is the number of segments on the timeline that would be replaced.
    EXPECT_TRUE(panels.motion.resetMessage().contains("时间轴上的 7 段将按算法重新推断"))
        << panels.motion.resetMessage().toStdString();

    panels.motion.cancelReset();
    EXPECT_FALSE(panels.page->confirmingReset());
    EXPECT_EQ(panels.controller().timeline().segments.size(), 7u) << "取消 changes nothing";
    EXPECT_EQ(panels.undoSteps(), steps);

    // The one-second advance keeps the reset from being merged into the level edit's step.
    panels.rig.timing.advance(1);  // past the coalescing of the level edit
    panels.motion.requestReset();
    panels.motion.confirmReset();
    EXPECT_FALSE(panels.page->confirmingReset());
    EXPECT_FALSE(panels.controller().hasManualEdits());
    EXPECT_EQ(panels.undoSteps(), steps + 1) << "重置 is one undo step";
    // One undo reverts the whole reset, bringing back all seven segments with the edited level.
    panels.controller().undo();
    ASSERT_EQ(panels.controller().timeline().segments.size(), 7u);
    EXPECT_EQ(panels.controller().segmentWithID(std::optional<std::string>("s2"))->level, 3)
        << "undo restores the edits";
}

TEST(MotionPanelsTest, SensitivityAndInferenceAreUndoStepsThatInferAgainAndSave) {
    Panels panels;
    panels.openWith(30, {testing::documentSegment("hand", 1, 4)}, markEvents());
    ASSERT_EQ(panels.controller().timeline().segments.size(), 1u);
    const QString current = panels.controller().sensitivityRawText();

    // Choosing the sensitivity already in use still infers again, which drops the hand-made
    // segment, as one undo step.
    panels.motion.chooseSensitivity(current);
    EXPECT_EQ(panels.undoSteps(), 1u) << "clicking the current sensitivity is a step too";
    EXPECT_FALSE(panels.controller().segmentWithID(std::optional<std::string>("hand"))) << "inferred again";
    panels.controller().undo();
    EXPECT_TRUE(panels.controller().segmentWithID(std::optional<std::string>("hand"))) << "and undone";

    // Each chip is a map with raw and selected keys, and exactly one of them is selected.
    const QVariantList chips = panels.motion.sensitivities();
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[0].toMap()["raw"].toString(), "保守");
    EXPECT_EQ(std::ranges::count_if(chips, [](const QVariant& c) { return c.toMap()["selected"].toBool(); }), 1);

    panels.rig.timing.advance(1);
    panels.motion.setUseAutoDetection(false);
    EXPECT_FALSE(panels.controller().useAutoDetectionRaw());
    EXPECT_FALSE(panels.motion.useAutoDetection());
    panels.rig.timing.advance(1);  // the autosave falls due
    const auto saved = nlohmann::json::parse(testing::readEditFile(panels.controller().projectPath().toStdString()));
    // value defaults to true, so a saved file missing the key fails as well.
    EXPECT_EQ(saved.value("useAutoDetection", true), false);
}

TEST(MotionPanelsTest, AFollowSpeedDragIsOneUndoStepAndRebuildsAtMostOncePerFrameEndingOnItsLastValue) {
    Panels panels;
    panels.openWith(10, {testing::documentSegment("a", 1, 4)});
    // The starting speed is set directly, without a step; it is the value the undo below must
    // restore.
    panels.controller().setFollowSpeedRaw(0.45);
    const auto builtSpeed = [&] { return panels.controller().timeline().segments.at(0).followSpeed; };
    // The inner binding gets its own rig timer, which spaces out rebuilds; UndoableBinding wraps
    // it so the whole drag becomes one undo step.
    FollowSpeedBinding inner(panels.rig.timing.makeTimer());
    inner.setController(&panels.controller());
    UndoableBinding slider(inner);
    QSignalSpy rebuilds(&panels.controller(), &PreviewController::timelineChanged);
    // 15 moves at 250 Hz: 0.06 s, under four frames.
    constexpr double kMoveGap = 0.004;
    int moves = 0;
    // Runs 0.5 to 1.2 in steps of 0.05, 15 moves; the 1.2001 bound absorbs rounding in the summed
    // steps.
    for (double v = 0.5; v <= 1.2001; v += 0.05, ++moves) {
        slider.set(v);
        panels.rig.timing.advance(kMoveGap, false);
    }
    EXPECT_DOUBLE_EQ(slider.value().toDouble(), 1.2) << "every move stores its value at once";
    EXPECT_GE(rebuilds.count(), 2);
    // At most one rebuild per rebuild interval over the 15 × 0.004 = 0.06 s drag, plus one.
    EXPECT_LE(rebuilds.count(), int(moves * kMoveGap / FollowSpeedBinding::kRebuildInterval) + 1);
    // One more interval lets the pending rebuild fire with the final value.
    panels.rig.timing.advance(FollowSpeedBinding::kRebuildInterval, false);
    EXPECT_DOUBLE_EQ(builtSpeed(), 1.2) << "the last move is always built";
    const qsizetype afterDrag = rebuilds.count();
    panels.rig.timing.advance(1, false);
    EXPECT_EQ(rebuilds.count(), afterDrag) << "nothing more once the drag is built";

    EXPECT_EQ(panels.undoSteps(), 1u);
    panels.controller().undo();
    EXPECT_DOUBLE_EQ(panels.controller().followSpeedRaw(), 0.45);
    EXPECT_DOUBLE_EQ(inner.value().toDouble(), 0.45) << "the binding follows the undo";

    {
        // In this scope, the first set is built at once (0.6) and the second is left pending; the
        // binding's destruction at the closing brace builds 0.7.
        FollowSpeedBinding leaving(panels.rig.timing.makeTimer());
        leaving.setController(&panels.controller());
        leaving.set(0.6);
        leaving.set(0.7);
        EXPECT_DOUBLE_EQ(builtSpeed(), 0.6);
    }
    EXPECT_DOUBLE_EQ(builtSpeed(), 0.7) << "a binding that goes away builds what it owed";
}

TEST(MotionPanelsTest, TheEaseChoiceGoesToTheCompositorWithoutAnUndoStep) {
    Panels panels;
    panels.openWith(10, {testing::documentSegment("a", 1, 4)});
    // The ease goes to the renderer only; the undo stack stays empty.
    panels.motion.chooseEase("轻弹");
    EXPECT_EQ(panels.motion.selectedEase(), "轻弹");
    EXPECT_EQ(panels.undoSteps(), 0u);
    panels.motion.chooseEase("匀速");
    EXPECT_EQ(panels.page->renderer()->transitionEase(), "匀速");
}

TEST(MotionPanelsTest, CurvesAreFortyNinePointsInThePlotWithTheirCaptionsAndDescriptions) {
    // A 72 × 48 tile gives a 58 × 36 plot.
    const QSizeF plot = EaseCurves::plotSize({72, 48});
    EXPECT_EQ(plot, QSizeF(58, 36));
    EXPECT_DOUBLE_EQ(EaseCurves::squareTravel(plot.width()), 51);

    const std::vector<QPointF> linear = EaseCurves::curvePoints(CameraEase::linear, 58, 36);
    ASSERT_EQ(linear.size(), 49u);
    // In screen coordinates y grows downward, so the line falls from 0.91 × 36 at x = 0 to 0.09 ×
    // 36 at x = 58, a drop of 0.82 of the height.
    EXPECT_NEAR(linear.front().y(), 0.91 * 36, 1e-9);
    EXPECT_NEAR(linear.back().x(), 58, 1e-9);
    EXPECT_NEAR(linear.back().y(), 0.09 * 36, 1e-9);
    for (const QPointF& p : linear) EXPECT_NEAR(p.y(), 36 * (0.91 - 0.82 * p.x() / 58), 1e-9) << "straight";

    const std::vector<QPointF> springy = EaseCurves::curvePoints(CameraEase::springy, 58, 36);
    // The smallest y is the highest drawn point; being more than 0.5 pt above the end point shows
    // the overshoot.
    const double highest = std::ranges::min(springy, {}, &QPointF::y).y();
    EXPECT_LT(highest, springy.back().y() - 0.5) << "rises above its end point before settling";

    const QVariantList eases = EaseCurves::eases();
    ASSERT_EQ(eases.size(), 5);
    EXPECT_EQ(eases[0].toMap()["raw"].toString(), "平稳");
    EXPECT_EQ(eases[3].toMap()["blurb"].toString(), "到位时轻微回弹，教学段别用");
    EXPECT_EQ(EaseCurves::blurb("匀速"), "匀速，机械感");
}

TEST(MotionPanelsTest, TheCardShowsTheSelectedSegmentsFreshCopyAndWritesByItsId) {
    Panels panels;
    // 1.5 s to 5.25 s is 3.75 s, the length in brackets on the range text.
    EditDocument::Segment a = automatic("a", 1.5, 5.25);
    a.level = 2;
    a.focusX = 0.25;
    a.focusY = 0.5;
    panels.openWith(20, {a, automatic("b", 8, 9.2)});
    // The card shows no segment until one is selected.
    EXPECT_FALSE(panels.card.present());

    panels.select("a");
    ASSERT_TRUE(panels.card.present());
    EXPECT_EQ(panels.card.rangeText(), "1.50s → 5.25s（3.75s）");
    EXPECT_EQ(panels.card.focusText(), "(0.250, 0.500)");
    EXPECT_EQ(panels.card.badge(), "自动");
    SegmentBinding level;
    level.setCard(&panels.card);
    level.setField("level");
    EXPECT_DOUBLE_EQ(level.value().toDouble(), 2);

    // A drag: one undo step, the copy follows, the badge stays, the edits are marked.
    for (double v = 2.1; v <= 3.0001; v += 0.1) {
        level.set(v);
        panels.rig.timing.advance(0.02, false);
    }
    EXPECT_EQ(panels.undoSteps(), 1u);
    EXPECT_DOUBLE_EQ(panels.card.segment()->level, 3);
    // The level edit leaves the segment's automatic badge as it was, yet the controller reports
    // hand edits.
    EXPECT_EQ(panels.card.badge(), "自动");
    EXPECT_TRUE(panels.controller().hasManualEdits());

    // Following off, then on again; the focus without pointer samples is the centre.
    panels.card.setFollowCursor(false);
    EXPECT_FALSE(panels.card.followCursor());
    // With no pointer samples to follow, the focus falls back to the centre, (0.5, 0.5).
    panels.card.focusAtPlayhead();
    EXPECT_EQ(panels.card.focusText(), "(0.500, 0.500)");

    // An undo that removes the selected segment hides the card; the selection stays.
    panels.select("b");
    // Advancing keeps the deletion from being merged into an earlier step.
    panels.rig.timing.advance(1);
    panels.controller().deleteSegment(std::string("b"));
    ASSERT_FALSE(panels.card.present());
    panels.controller().undo();
    // Undoing the deletion brings the segment back, and the card reappears because the selection
    // was kept.
    ASSERT_TRUE(panels.card.present());
    panels.controller().redo();
    EXPECT_FALSE(panels.card.present());
    EXPECT_EQ(panels.ui.selectedSegmentIDText(), "b");

    // A slider moved on a segment gone meanwhile changes nothing and adds no step.
    panels.select("a");
    ASSERT_TRUE(panels.card.present());
    SegmentBinding easeIn;
    easeIn.setCard(&panels.card);
    easeIn.setField("easeIn");
    panels.rig.timing.advance(1);
    // The id is kept after its segment is deleted; both the direct update and the slider must then
    // leave the undo stack unchanged.
    const QString stale = panels.card.segmentId();
    panels.controller().deleteSegment(stale);
    const size_t steps = panels.undoSteps();
    panels.rig.timing.advance(1);
    panels.controller().updateSegment(stale, PreviewController::SegmentField::easeIn, 1.0);
    easeIn.set(1.0);
    EXPECT_EQ(panels.undoSteps(), steps);
}

TEST(MotionPanelsTest, ASegmentIsTooShortBelowItsEasesAndHoldLessATolerance) {
    struct Case {
        double length;
        bool tooShort;
    };
    // Ease in + hold + ease out = 0.45 + 0.8 + 0.55 = 1.8 s. 1.795 s passes and 1.785 s is too
    // short, so the tolerance lies between 0.005 and 0.015 s. 1.2 s is far short.
    for (const Case& c : std::array<Case, 3>{{{1.2, true}, {1.795, false}, {1.785, true}}}) {
        SCOPED_TRACE(c.length);
        Panels panels;
        EditDocument::Segment segment = automatic("a", 1, 1 + c.length);
        segment.easeIn = 0.45;
        segment.holdMin = 0.8;
        segment.easeOut = 0.55;
        panels.openWith(10, {segment});
        panels.select("a");
        ASSERT_TRUE(panels.card.present());
        EXPECT_EQ(panels.card.tooShort(), c.tooShort);
        // The text names the 1.80 s minimum whether or not the segment is too short.
        EXPECT_EQ(panels.card.tooShortText(), "短于最小时长 1.80s，运镜会显得急促");
    }
}

}  // namespace
}  // namespace tavix
