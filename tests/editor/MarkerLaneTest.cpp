// The marker lane's decisions: which clicks are linked to an enabled segment (both bounds inclusive), what
// a marker's tooltip says, and which marker lies under the pointer, looked up by time in a long recording.
#include "editor/timeline/MarkerLane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace tavix::timeline {
namespace {

using Kind = LaneMarker::Kind;

RecordedEvent event(double t, RecordedEvent::Kind kind) {
    RecordedEvent e;
    e.t = t;
    e.type = kind;
    return e;
}

RecordingProject recording(const std::vector<double>& clicks, const std::vector<RecordedEvent>& marks = {}) {
    RecordingProject project;
    for (double t : clicks) project.clicks.push_back(event(t, RecordedEvent::Kind::click));
    project.events = project.clicks;
    project.events.insert(project.events.end(), marks.begin(), marks.end());
    std::ranges::stable_sort(project.events, {}, &RecordedEvent::t);
    return project;
}

ZoomSegment segment(double start, double end, bool enabled = true) {
    ZoomSegment s;
    s.start = start;
    s.end = end;
    s.enabled = enabled;
    return s;
}

TEST(MarkerLaneTest, AClickIsLinkedInsideAnEnabledSegmentBoundsIncluded) {
    struct Case {
        double t;
        bool linked;
        const char* tooltip;
    };
    MarkerLane lane;
    const auto project = recording({});
    lane.setRecording(&project);
    lane.setSegments({segment(1.5, 6.0), segment(10, 12, false), segment(11, 14), segment(20, 19)});
    for (auto [t, linked, tooltip] : std::vector<Case>{
             {2.0, true, "已挂效果 · 双击移除"},
             {1.5, true, "已挂效果 · 双击移除"},  // the start
             {6.0, true, "已挂效果 · 双击移除"},  // the end
             {6.01, false, "素材点 · 双击提升为效果"},
             {1.49, false, "素材点 · 双击提升为效果"},
             // Only inside a disabled segment: drawn unlinked, but a double click would remove that segment.
             {10.5, false, "已挂效果 · 双击移除"},
             {11.5, true, "已挂效果 · 双击移除"},          // a disabled and an enabled segment overlap
             {19.5, false, "素材点 · 双击提升为效果"}}) {  // a segment whose end lies before its start
        EXPECT_EQ(lane.isLinked(t), linked) << t;
        EXPECT_EQ(lane.tooltip({Kind::click, 0, t}), tooltip) << t;
    }
    EXPECT_EQ(MarkerLane::markerSize(true), 8);
    EXPECT_EQ(MarkerLane::markerSize(false), 5);
}

TEST(MarkerLaneTest, MarksAreTheZoomInAndZoomOutEventsWithTheirOwnTooltips) {
    MarkerLane lane;
    const auto project = recording({1, 2}, {event(3, RecordedEvent::Kind::zoomIn), event(4, RecordedEvent::Kind::key),
                                            event(5, RecordedEvent::Kind::zoomOut)});
    lane.setRecording(&project);
    ASSERT_EQ(lane.marks().size(), 2u);
    EXPECT_TRUE(lane.marks()[0].zoomIn);
    EXPECT_FALSE(lane.marks()[1].zoomIn);
    EXPECT_EQ(lane.tooltip({Kind::zoomIn, 0, 3}), "手动放大标记");
    EXPECT_EQ(lane.tooltip({Kind::zoomOut, 1, 5}), "手动还原标记");

    lane.setRecording(nullptr);
    EXPECT_TRUE(lane.clickTimes().empty()) << "without a recording the lane is empty";
    EXPECT_TRUE(lane.marks().empty());
}

TEST(MarkerLaneTest, TheMarkerUnderThePointerIsTheOneDrawnTopmost) {
    struct Case {
        double x;
        std::optional<LaneMarker> marker;
    };
    MarkerLane lane;
    // At 10 pt/s: clicks at x 20 (linked), 100 (unlinked), 103 (unlinked), 300; marks at x 300 and 500.
    const auto project =
        recording({2, 10, 10.3, 30}, {event(30, RecordedEvent::Kind::zoomIn), event(50, RecordedEvent::Kind::zoomOut)});
    lane.setRecording(&project);
    lane.setSegments({segment(1, 3)});
    for (const Case& c :
         std::vector<Case>{{20, LaneMarker{Kind::click, 0, 2}},
                           {24, LaneMarker{Kind::click, 0, 2}},  // a linked marker is 8 pt across
                           {24.5, std::nullopt},
                           {97, LaneMarker{Kind::click, 1, 10}},  // an unlinked one 5 pt, hit within 3 pt
                           {96.5, std::nullopt},
                           {101.5, LaneMarker{Kind::click, 2, 10.3}},  // two overlap: the later one is drawn above
                           {300, LaneMarker{Kind::zoomIn, 0, 30}},     // a mark is drawn above a click
                           {502, LaneMarker{Kind::zoomOut, 1, 50}},    // a 2-pt tick, hit within 3 pt
                           {504, std::nullopt},
                           {-1, std::nullopt}})
        EXPECT_EQ(lane.markerAt(c.x, 10), c.marker) << c.x;
}

TEST(MarkerLaneTest, AVisibleStretchOfALongRecordingHoldsOnlyItsOwnMarkers) {
    std::vector<double> clicks;
    for (int i = 0; i < 5000; ++i) clicks.push_back(i * 1.5);  // two hours
    MarkerLane lane;
    const auto project = recording(clicks);
    lane.setRecording(&project);
    const auto [first, last] = lane.clicksBetween(3600, 3610);
    EXPECT_EQ(first, 2400u);
    EXPECT_EQ(last, 2407u);
    EXPECT_EQ(lane.markerAt(3600 * 200 + 2, 200), (LaneMarker{Kind::click, 2400, 3600}));
}

}  // namespace
}  // namespace tavix::timeline
