#include "model/effects/EffectTimeline.h"
#include "model/effects/SegmentInference.h"

#include "model/support/ProjectInMemory.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace tavix {
namespace {

using testing::appChange;
using testing::click;
using testing::projectOf;
using testing::zoomIn;
using testing::zoomOut;

RecordedEvent clickWithoutPosition(double t) {
    RecordedEvent e = click(t, 0, 0);
    e.x.reset();
    e.y.reset();
    return e;
}

ZoomSegment spanning(double start, double end, bool enabled = true) {
    ZoomSegment s;
    s.start = start;
    s.end = end;
    s.enabled = enabled;
    return s;
}

std::vector<std::string> idsOf(const std::vector<ZoomSegment>& segments) {
    std::vector<std::string> ids;
    for (const ZoomSegment& s : segments) ids.push_back(s.id);
    return ids;
}

TEST(SegmentInferenceTest, RecordingsWithoutClicksOrMarksHaveNoSegments) {
    RecordingProject p = projectOf({testing::move(1, 0.5, 0.5)}, 10.0);
    EXPECT_TRUE(inferAutoSegments(p, Sensitivity::dense).empty());
    EXPECT_TRUE(manualSegments(p).empty());
    EXPECT_TRUE(buildTimeline(p, Sensitivity::standard, true).empty());
}

struct CandidateCase {
    const char* name;
    std::vector<RecordedEvent> events;
    Sensitivity sensitivity;
    std::vector<std::string> ids;
};

TEST(SegmentInferenceTest, CandidatesAndGroupsFollowTheGaps) {
    const std::vector<CandidateCase> cases{
        {"isolated clicks; a click 0.5 s after another is neither isolated nor followed",
         {click(1.0, 0.5, 0.5), click(5.0, 0.5, 0.5), click(5.5, 0.5, 0.5)},
         Sensitivity::standard,
         {"auto_0_1000", "auto_1_5000"}},
        {"an application switch makes the third click a candidate; it joins the group of 5.0",
         {click(1.0, 0.5, 0.5), click(5.0, 0.5, 0.5), click(5.5, 0.5, 0.5), appChange(5.6)},
         Sensitivity::standard,
         {"auto_0_1000", "auto_1_5000"}},
        {"a click 0.3 s after another is never a candidate, even next to an application switch",
         {click(1.0, 0.5, 0.5), click(1.3, 0.5, 0.5), appChange(1.35)},
         Sensitivity::standard,
         {"auto_0_1000"}},
        {"a click followed within 0.4 s is a candidate",
         {click(1.0, 0.5, 0.5), click(2.0, 0.5, 0.5), click(3.0, 0.5, 0.5), click(4.0, 0.5, 0.5), click(4.3, 0.5, 0.5)},
         Sensitivity::conservative,
         {"auto_0_1000", "auto_1_4000"}},
        {"a group without coordinates uses up its number",
         {click(1.0, 0.5, 0.5), clickWithoutPosition(5.0), click(9.0, 0.5, 0.5)},
         Sensitivity::standard,
         {"auto_0_1000", "auto_2_9000"}},
    };
    for (const CandidateCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(idsOf(inferAutoSegments(projectOf(c.events, 20.0), c.sensitivity)), c.ids);
    }

    // With the switch at 5.6 the group {5.0, 5.5} ends 0.8 s + easeOut after its last member.
    auto joined = inferAutoSegments(projectOf(cases[1].events, 20.0), Sensitivity::standard);
    EXPECT_DOUBLE_EQ(joined[1].end, 5.5 + 0.8 + joined[1].easeOut);
}

TEST(SegmentInferenceTest, LevelFollowsTheSizeOfTheClickBox) {
    struct LevelCase {
        double width;
        double level;
    };
    // Two clicks 0.5 s apart form one group at the dense sensitivity.
    const std::array<LevelCase, 5> cases{{{0.04, 2.0}, {0.5, 1.4}, {0.1, 3.2}, {0.25, 2.2}, {0.2, 2.75}}};
    for (const LevelCase& c : cases) {
        auto segments = inferAutoSegments(projectOf({click(1.0, 0.3, 0.4), click(1.5, 0.3 + c.width, 0.45)}, 20.0),
                                          Sensitivity::dense);
        ASSERT_EQ(segments.size(), 1u) << c.width;
        const ZoomSegment& s = segments[0];
        EXPECT_NEAR(s.level, c.level, 1e-6) << c.width;
        double k = (s.level - 1) * 0.25 + 1;
        EXPECT_DOUBLE_EQ(s.easeIn, 0.45 * k);
        EXPECT_DOUBLE_EQ(s.easeOut, 0.55 * k);
        EXPECT_FLOAT_EQ(s.focus.x, static_cast<float>(0.3 + c.width / 2));
        EXPECT_FLOAT_EQ(s.focus.y, 0.425f);
    }
}

TEST(SegmentInferenceTest, AutomaticSegmentTimesAndFields) {
    auto segments =
        inferAutoSegments(projectOf({click(0.2, 0.6, 0.7), click(10.0, 0.5, 0.5)}, 20.0), Sensitivity::standard);
    ASSERT_EQ(segments.size(), 2u);
    const ZoomSegment& first = segments[0];
    EXPECT_EQ(first.start, 0);  // 0.2 - 0.35 is negative
    // level 2: easeIn 0.5625, easeOut 0.6875; 0.2 + 0.8 + 0.6875 is shorter than the minimum 2.05
    EXPECT_DOUBLE_EQ(first.end, 0.5625 + 0.8 + 0.6875);
    EXPECT_EQ(first.sourceClickTime, 0.2);
    EXPECT_EQ(first.focus, (Float2{0.6f, 0.7f}));
    EXPECT_TRUE(first.enabled);
    EXPECT_TRUE(first.followCursor);
    EXPECT_FALSE(first.isManual);
    EXPECT_FALSE(first.endsWithExplicitReset);
    EXPECT_EQ(first.deadzone, 0.67);
    EXPECT_EQ(first.followSpeed, 0.3);
    EXPECT_EQ(first.holdMin, 0.8);
    EXPECT_EQ(first.motionBlur, 0.35);
    EXPECT_EQ(first.panDuration, 0.55);
    EXPECT_TRUE(first.waypoints.empty());
    EXPECT_DOUBLE_EQ(segments[1].start, 9.65);
}

TEST(SegmentInferenceTest, SegmentsAtTheEndAreCutAndDropWhenTooShort) {
    auto cut = inferAutoSegments(projectOf({click(9.6, 0.5, 0.5)}, 10.0), Sensitivity::standard);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].end, 10.0);
    // 9.6 - 0.35 = 9.25 to a duration of 9.5: 0.25 s, not more than 0.3 s.
    EXPECT_TRUE(inferAutoSegments(projectOf({click(9.6, 0.5, 0.5)}, 9.5), Sensitivity::standard).empty());
}

// A recording held to a movie cut short at 10 s keeps the marks of its whole length in events.jsonl: those after
// the end (and before the first picture) make no segment, and a zoom-in whose zoom-out came after the end lasts
// to the end, as one never followed by a zoom-out.
TEST(SegmentInferenceTest, MarksOffTheRecordingMakeNoSegments) {
    const std::vector<RecordedEvent> late{click(12.0, 0.5, 0.5), click(13.0, 0.2, 0.2),  zoomIn(12.8, 0.5, 0.5),
                                          zoomOut(14.8),         zoomIn(-0.1, 0.5, 0.5), zoomOut(0.0)};
    EXPECT_TRUE(buildTimeline(projectOf(late, 10.0), Sensitivity::dense, true).empty());

    std::vector<RecordedEvent> across = late;
    across.push_back(zoomIn(5.0, 0.4, 0.4));
    across.push_back(zoomOut(11.0));
    const std::vector<ZoomSegment> held = buildTimeline(projectOf(across, 10.0), Sensitivity::dense, true);
    ASSERT_EQ(idsOf(held), std::vector<std::string>{"man_5000"});
    EXPECT_EQ(held[0].end, 10.0);
    EXPECT_FALSE(held[0].endsWithExplicitReset);
    // The same marks over the whole length: the zoom-out at 11 s ends the first, the pair after it makes another.
    const std::vector<ZoomSegment> whole = buildTimeline(projectOf(across, 25.0), Sensitivity::dense, true);
    ASSERT_EQ(idsOf(whole), (std::vector<std::string>{"man_5000", "man_12800"}));
    EXPECT_DOUBLE_EQ(whole[0].end, 11.55);
    EXPECT_DOUBLE_EQ(whole[1].end, 15.35);
}

TEST(SegmentInferenceTest, OverlappingGroupsFoldIntoTheFirst) {
    // Groups 1.5 s apart at the standard sensitivity overlap (each lasts 2.05 s at least).
    auto segments = inferAutoSegments(
        projectOf({click(1.0, 0.2, 0.2), click(2.5, 0.6, 0.6), click(4.0, 1.0, 1.0)}, 20.0), Sensitivity::standard);
    ASSERT_EQ(segments.size(), 1u);
    const ZoomSegment& s = segments[0];
    EXPECT_EQ(s.id, "auto_0_1000");
    EXPECT_DOUBLE_EQ(s.start, 0.65);
    EXPECT_DOUBLE_EQ(s.end, 4.0 - 0.35 + 2.05);
    EXPECT_EQ(s.sourceClickTime, 1.0);
    // Each fold moves the focus halfway towards the newcomer: (0.2 + 0.6) / 2 = 0.4, then (0.4 + 1.0) / 2.
    EXPECT_FLOAT_EQ(s.focus.x, 0.7f);
    EXPECT_EQ(s.level, 2.0);
}

TEST(SegmentInferenceTest, FoldKeepsTheSmallerLevelAndItsEases) {
    // Dense: a wide pair (level 1.4) and then a tight click 0.7 s later (level 2) that overlaps it.
    auto segments = inferAutoSegments(
        projectOf({click(1.0, 0.1, 0.5), click(1.5, 0.7, 0.5), click(2.2, 0.5, 0.5)}, 20.0), Sensitivity::dense);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_NEAR(segments[0].level, 1.4, 1e-6);
    EXPECT_NEAR(segments[0].easeIn, 0.45 * 1.1, 1e-6);
    EXPECT_NEAR(segments[0].easeOut, 0.55 * 1.1, 1e-6);
}

TEST(SegmentInferenceTest, MarksPairIntoManualSegments) {
    auto segments = manualSegments(projectOf({zoomIn(1.0, 0.3, 0.4), zoomOut(4.0)}, 20.0));
    ASSERT_EQ(segments.size(), 1u);
    const ZoomSegment& s = segments[0];
    EXPECT_EQ(s.id, "man_1000");
    EXPECT_DOUBLE_EQ(s.start, 0.85);
    EXPECT_DOUBLE_EQ(s.end, 4.55);
    EXPECT_TRUE(s.endsWithExplicitReset);
    EXPECT_TRUE(s.isManual);
    EXPECT_EQ(s.level, 2.0);
    EXPECT_EQ(s.focus, (Float2{0.3f, 0.4f}));
    EXPECT_EQ(s.sourceClickTime, 1.0);
}

TEST(SegmentInferenceTest, ASecondZoomInReAimsOrAddsAWaypoint) {
    auto reAimed = manualSegments(projectOf({zoomIn(1.0, 0.3, 0.3), zoomIn(1.2, 0.7, 0.8), zoomOut(5.0)}, 20.0));
    ASSERT_EQ(reAimed.size(), 1u);
    EXPECT_EQ(reAimed[0].focus, (Float2{0.7f, 0.8f}));
    EXPECT_TRUE(reAimed[0].waypoints.empty());

    auto waypoint = manualSegments(projectOf({zoomIn(1.0, 0.3, 0.3), zoomIn(3.0, 0.7, 0.8)}, 3.5));
    ASSERT_EQ(waypoint.size(), 1u);
    EXPECT_EQ(waypoint[0].focus, (Float2{0.3f, 0.3f}));
    EXPECT_EQ(waypoint[0].waypoints, (std::vector<ZoomSegment::Waypoint>{{3.0, {0.7f, 0.8f}}}));
    EXPECT_EQ(waypoint[0].end, 3.5);  // never zoomed out: lasts until the end of the recording

    auto extended = manualSegments(projectOf({zoomIn(1.0), zoomIn(3.0), zoomOut(3.5)}, 20.0));
    ASSERT_EQ(extended.size(), 1u);
    EXPECT_EQ(extended[0].focus, (Float2{0.5f, 0.5f}));  // missing coordinates aim at the centre
    EXPECT_DOUBLE_EQ(extended[0].end, 3.5 + 0.55);
}

TEST(SegmentInferenceTest, ManualSegmentsKeepMinimumLengthAndDoNotOverlap) {
    // Too short (0.85 .. 2.05) and followed by a segment from 1.85: it ends where the next begins.
    auto trimmed = manualSegments(projectOf({zoomIn(1.0), zoomOut(1.5), zoomIn(2.0), zoomOut(5.0)}, 20.0));
    ASSERT_EQ(trimmed.size(), 2u);
    EXPECT_DOUBLE_EQ(trimmed[0].end, 1.85);
    EXPECT_DOUBLE_EQ(trimmed[1].start, 1.85);

    // Too short and alone: stretched to easeIn + holdMin + easeOut.
    auto stretched = manualSegments(projectOf({zoomIn(1.0), zoomOut(1.2)}, 20.0));
    ASSERT_EQ(stretched.size(), 1u);
    EXPECT_DOUBLE_EQ(stretched[0].end, 0.85 + 1.8);

    // Squeezed below 0.2 s by the next segment: dropped.
    auto dropped = manualSegments(projectOf({zoomIn(1.0), zoomOut(1.1), zoomIn(1.19), zoomOut(4.0)}, 20.0));
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].id, "man_1190");

    EXPECT_TRUE(manualSegments(projectOf({zoomOut(2.0)}, 20.0)).empty());
}

TEST(SegmentInferenceTest, TimelineLetsMarksWin) {
    // The automatic segment of the click at 1.0 ends at 0.65 + 2.05; a manual segment starting exactly there
    // only touches it.
    RecordingProject clickOnly = projectOf({click(1.0, 0.5, 0.5)}, 20.0);
    double autoEnd = inferAutoSegments(clickOnly, Sensitivity::standard).at(0).end;
    double mark = autoEnd + 0.15;
    while (mark - 0.15 < autoEnd) mark = std::nextafter(mark, 100.0);
    while (mark - 0.15 > autoEnd) mark = std::nextafter(mark, 0.0);
    ASSERT_EQ(mark - 0.15, autoEnd);

    RecordingProject p = projectOf({click(1.0, 0.5, 0.5), zoomIn(mark), zoomOut(6.0), click(6.3, 0.2, 0.2),
                                    click(12.0, 0.5, 0.5), zoomIn(13.0), zoomOut(15.0)},
                                   20.0);
    EXPECT_EQ(idsOf(buildTimeline(p, Sensitivity::standard, true)),
              (std::vector<std::string>{"auto_0_1000", "man_" + std::to_string(static_cast<long>(mark * 1000)),
                                        "man_13000"}));
    EXPECT_EQ(idsOf(buildTimeline(p, Sensitivity::standard, false)),
              (std::vector<std::string>{"man_" + std::to_string(static_cast<long>(mark * 1000)), "man_13000"}));
    EXPECT_EQ(buildTimeline(clickOnly, Sensitivity::standard, true),
              inferAutoSegments(clickOnly, Sensitivity::standard));
}

TEST(SegmentInferenceTest, CoverageCountsEnabledSegmentsUpToTheWhole) {
    EffectTimeline timeline;
    timeline.segments = {spanning(0, 4), spanning(2, 5), spanning(6, 9, false)};
    EXPECT_DOUBLE_EQ(timeline.coverage(10), 0.7);  // overlaps count twice
    EXPECT_EQ(timeline.coverage(5), 1.0);
    EXPECT_EQ(timeline.coverage(0), 0.0);
    EXPECT_EQ(timeline.coverage(-1), 0.0);
}

// The edit document's limits rest on these bounds: whatever the clicks and marks, at any sensitivity, the
// timeline holds no more segments or waypoints than they say. The densest cases: isolated clicks just far
// enough apart for their segments not to fold together, clicks spread so that the zoom is the weakest, and
// marks hammered as fast as they come.
TEST(SegmentInferenceTest, NoClicksOrMarksGiveMoreSegmentsOrWaypointsThanTheBounds) {
    struct Case {
        const char* name;
        std::vector<RecordedEvent> (*pattern)(double t);  // the events of one pattern starting at t
    };
    const std::vector<Case> cases{
        {"isolated clicks", [](double t) { return std::vector{click(t, 0.5, 0.5)}; }},
        {"clicks spread for the weakest zoom",
         [](double t) {
             return std::vector{click(t, 0.1, 0.1), click(t + 0.4, 0.9, 0.9)};
         }},
        {"clicks by application switches",
         [](double t) {
             return std::vector{appChange(t), click(t, 0.3, 0.6)};
         }},
        {"zoom-in and zoom-out marks",
         [](double t) {
             return std::vector{zoomIn(t, 0.5, 0.5), zoomOut(t + 0.02)};
         }},
        {"zoom-in marks", [](double t) { return std::vector{zoomIn(t, 0.5, 0.5)}; }},
        {"marks between clicks",
         [](double t) {
             return std::vector{click(t, 0.2, 0.2), zoomIn(t + 0.5, 0.5, 0.5), zoomOut(t + 0.6)};
         }},
    };
    constexpr double kDuration = 300;
    for (const Case& c : cases) {
        for (const double every : {0.05, 0.25, 0.41, 0.61, 1.21, 1.9, 2.05, 2.3, 3.1}) {  // seconds between patterns
            std::vector<RecordedEvent> events;
            for (double t = 0.2; t < kDuration; t += every)
                for (RecordedEvent& e : c.pattern(t)) events.push_back(e);
            const RecordingProject project = projectOf(events, kDuration);
            for (const Sensitivity sensitivity :
                 {Sensitivity::conservative, Sensitivity::standard, Sensitivity::dense}) {
                const std::vector<ZoomSegment> timeline = buildTimeline(project, sensitivity, true);
                size_t waypoints = 0;
                for (const ZoomSegment& s : timeline) waypoints += s.waypoints.size();
                EXPECT_LE(timeline.size(), mostTimelineSegments(project)) << c.name << " every " << every;
                EXPECT_LE(waypoints, mostTimelineWaypoints(project)) << c.name << " every " << every;
            }
        }
    }
    // The bound follows the recording: its length, or its clicks when they are fewer. Isolated clicks every
    // 2.05 s come close to it.
    EXPECT_DOUBLE_EQ(shortestAutoSegment(), 1.9);
    struct BoundCase {
        double every;
        size_t bound, atLeastInferred;
    };
    for (const BoundCase c : {BoundCase{2.05, 147, 140}, BoundCase{1, 158 /* 300 / 1.9, plus one */, 1}}) {
        std::vector<RecordedEvent> clicks;
        for (double t = 0.5; t < kDuration; t += c.every) clicks.push_back(click(t, 0.5, 0.5));
        const RecordingProject project = projectOf(clicks, kDuration);
        EXPECT_EQ(mostTimelineSegments(project), c.bound) << c.every;
        EXPECT_GE(buildTimeline(project, Sensitivity::standard, true).size(), c.atLeastInferred) << c.every;
    }
}

}  // namespace
}  // namespace tavix
