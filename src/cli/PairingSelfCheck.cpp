// "--test-pairing": eight fixed cases of how zoom-in and zoom-out marks become manual segments,
// each on its own synthetic 12-second package that is removed afterwards.
#include "cli/Commands.h"
#include "cli/ReportOutput.h"
#include "cli/SyntheticPackage.h"
#include "model/RecordingProject.h"
#include "model/effects/SegmentInference.h"
#include "base/text/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace tavix::cli {
namespace {

using text::formatText;
using Kind = RecordedEvent::Kind;

// Length of every synthetic package; a zoom-in with no later zoom-out is expected to run to this
// end, so the open-ended cases expect an end within 11.99…12.01.
constexpr double kPackageSeconds = 12.0;
// Largest absolute difference, inclusive, allowed between an actual and an expected focus
// coordinate or waypoint time; segment starts and ends are judged by ranges instead.
constexpr double kPositionTolerance = 0.005;

// Closed interval: both bounds count, so a start of exactly 1.84 passes {1.84, 1.86}.
struct Range {
    double lower = 0, upper = 0;
    bool contains(double v) const { return lower <= v && v <= upper; }
};

struct ExpectedWaypoint {
    double t = 0, x = 0, y = 0;
};

// What one segment must look like; every case gives all four, an empty waypoint list demands none.
struct SegExpect {
    std::optional<Range> start;
    std::optional<Range> end;
    std::optional<std::pair<double, double>> focus;
    std::optional<std::vector<ExpectedWaypoint>> waypoints;
};

// One scenario: the marks fed into the package, the segments expected in output order, and whether
// the overlap check runs (every case here leaves it on).
struct Case {
    const char* name;
    std::vector<SyntheticMark> marks;
    std::vector<SegExpect> expect;
    bool noOverlap = true;
};

// Fills all four expectations; the defaulted empty waypoint list makes the comparison demand that
// the segment has no waypoints.
SegExpect segment(Range start, Range end, std::pair<double, double> focus,
                  std::vector<ExpectedWaypoint> waypoints = {}) {
    return {start, end, focus, std::move(waypoints)};
}

std::vector<Case> pairingCases() {
    // The expected ranges put each start 0.15 s before its zoom-in mark and each end 0.55 s after
    // its zoom-out mark: marks at 2.0 and 6.0 give 1.85 and 6.55. An end that would pass the next
    // start is expected at that start instead, so a zoom-out at 2.5 followed by a zoom-in at 3.0
    // expects both at 2.85.
    const Range at185{1.84, 1.86}, toEnd{11.99, 12.01};
    // A second zoom-in 3 s into a segment is expected as a waypoint at its own time with the first
    // focus kept; one only 0.2 s in is expected to replace the focus with no waypoint. A zoom-out
    // before any zoom-in is expected to yield no segment.
    return {
        {"正常配对",
         {{2.0, Kind::zoomIn, 0.3, 0.3}, {6.0, Kind::zoomOut, 0.3, 0.3}},
         {segment(at185, {6.54, 6.56}, {0.3, 0.3})}},
        {"连续放大（应平移而非新建段）",
         {{2.0, Kind::zoomIn, 0.2, 0.2}, {5.0, Kind::zoomIn, 0.8, 0.7}, {8.0, Kind::zoomOut, 0.8, 0.7}},
         {segment(at185, {8.54, 8.56}, {0.2, 0.2}, {{5.0, 0.8, 0.7}})}},
        {"推镜途中改主意（不该记成平移）",
         {{2.0, Kind::zoomIn, 0.2, 0.2}, {2.2, Kind::zoomIn, 0.8, 0.7}, {6.0, Kind::zoomOut, 0.8, 0.7}},
         {segment(at185, {6.54, 6.56}, {0.8, 0.7})}},
        {"忘按还原键", {{3.0, Kind::zoomIn, 0.5, 0.5}}, {segment({2.84, 2.86}, toEnd, {0.5, 0.5})}},
        {"孤立还原键（应忽略）",
         {{1.0, Kind::zoomOut, 0.5, 0.5}, {4.0, Kind::zoomIn, 0.6, 0.4}, {7.0, Kind::zoomOut, 0.6, 0.4}},
         {segment({3.84, 3.86}, {7.54, 7.56}, {0.6, 0.4})}},
        {"还原后立刻再放大（不得重叠）",
         {{2.0, Kind::zoomIn, 0.2, 0.2}, {2.5, Kind::zoomOut, 0.2, 0.2}, {3.0, Kind::zoomIn, 0.7, 0.7}},
         {segment(at185, {2.84, 2.86}, {0.2, 0.2}), segment({2.84, 2.86}, toEnd, {0.7, 0.7})}},
        {"还原后 0.1s 再放大（生来就重叠）",
         {{2.0, Kind::zoomIn, 0.2, 0.2}, {2.5, Kind::zoomOut, 0.2, 0.2}, {2.6, Kind::zoomIn, 0.7, 0.7}},
         {segment(at185, {2.44, 2.46}, {0.2, 0.2}), segment({2.44, 2.46}, toEnd, {0.7, 0.7})}},
        {"两段独立",
         {{1.5, Kind::zoomIn, 0.2, 0.2},
          {4.0, Kind::zoomOut, 0.2, 0.2},
          {7.0, Kind::zoomIn, 0.7, 0.7},
          {10.0, Kind::zoomOut, 0.7, 0.7}},
         {segment({1.34, 1.36}, {4.54, 4.56}, {0.2, 0.2}), segment({6.84, 6.86}, {10.54, 10.56}, {0.7, 0.7})}},
    };
}

// Echoes each produced segment, with its waypoints indented beneath it, before the comparison, so
// a failure can be read against the actual values.
void printSegments(const std::vector<ZoomSegment>& segments) {
    for (const ZoomSegment& s : segments) {
        printLine(formatText("     %.2f→%.2f  %.1f×  焦点(%.2f,%.2f)  路点 %d 个", s.start, s.end, s.level, s.focus.x,
                             s.focus.y, int(s.waypoints.size())));
        for (const ZoomSegment::Waypoint& w : s.waypoints)
            printLine(formatText("       ↳ %.2fs → (%.2f,%.2f)", w.t, w.focus.x, w.focus.y));
    }
}

bool near(double actual, double expected) { return std::abs(actual - expected) <= kPositionTolerance; }

// Appends one message per mismatch rather than stopping at the first; i is the segment's index in
// output order. Waypoints are compared pairwise only when the counts agree; otherwise a single
// count message is added.
void compareSegment(int i, const ZoomSegment& s, const SegExpect& e, std::vector<std::string>& problems) {
    if (e.start && !e.start->contains(s.start))
        problems.push_back(
            formatText("段%d 起点 期望 %.2f…%.2f，实际 %.3f", i, e.start->lower, e.start->upper, s.start));
    if (e.end && !e.end->contains(s.end))
        problems.push_back(formatText("段%d 终点 期望 %.2f…%.2f，实际 %.3f", i, e.end->lower, e.end->upper, s.end));
    if (e.focus && !(near(s.focus.x, e.focus->first) && near(s.focus.y, e.focus->second)))
        problems.push_back(formatText("段%d 焦点 期望 (%.2f,%.2f)，实际 (%.3f,%.3f)", i, e.focus->first,
                                      e.focus->second, s.focus.x, s.focus.y));
    if (!e.waypoints) return;
    if (e.waypoints->size() != s.waypoints.size()) {
        problems.push_back("段" + std::to_string(i) + " 路点数 期望 " + std::to_string(e.waypoints->size()) +
                           "，实际 " + std::to_string(s.waypoints.size()));
        return;
    }
    for (size_t j = 0; j < s.waypoints.size(); ++j) {
        const ZoomSegment::Waypoint& w = s.waypoints[j];
        const ExpectedWaypoint& x = (*e.waypoints)[j];
        if (near(w.t, x.t) && near(w.focus.x, x.x) && near(w.focus.y, x.y)) continue;
        problems.push_back(formatText("段%d 路点%d 期望 %.2fs(%.2f,%.2f)，实际 %.3fs(%.3f,%.3f)", i, int(j), x.t, x.x,
                                      x.y, w.t, w.focus.x, w.focus.y));
    }
}

// A segment-count mismatch skips every per-segment comparison, since pairing by index would be
// meaningless, but the overlap check still runs on whatever came out.
std::vector<std::string> compareCase(const std::vector<ZoomSegment>& segments, const Case& c) {
    std::vector<std::string> problems;
    if (segments.size() != c.expect.size()) {
        problems.push_back("段数 期望 " + std::to_string(c.expect.size()) + "，实际 " +
                           std::to_string(segments.size()));
    } else {
        for (size_t i = 0; i < segments.size(); ++i) compareSegment(int(i), segments[i], c.expect[i], problems);
    }
    if (c.noOverlap) {
        // Checks a start-sorted copy so overlap is found regardless of output order; touching
        // segments pass, since only an end strictly after the next start counts (2.85 then 2.85 is
        // fine).
        std::vector<ZoomSegment> sorted = segments;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const ZoomSegment& a, const ZoomSegment& b) { return a.start < b.start; });
        for (size_t i = 0; i + 1 < sorted.size(); ++i) {
            const ZoomSegment& a = sorted[i];
            const ZoomSegment& b = sorted[i + 1];
            if (a.end > b.start)
                problems.push_back(formatText("段重叠 %.2f…%.2f 与 %.2f…%.2f 重了 %.2fs", a.start, a.end, b.start,
                                              b.end, a.end - b.start));
        }
    }
    return problems;
}

}  // namespace

int testPairing() {
    printLine(kRuleLine);
    printLine(" 手动标记配对自检");
    printLine(kRuleLine);
    const std::vector<Case> cases = pairingCases();
    int passed = 0;
    std::vector<std::string> failures;
    // Each case is independent: a package that cannot be made or read is recorded as a failure and
    // the loop moves on, and every package that was made is removed whether its case passed or
    // not.
    for (const Case& c : cases) {
        printLine(std::string("\n  ▸ ") + c.name);
        const auto package = makeSyntheticPackage(c.marks, kPackageSeconds);
        if (!package) {
            failures.push_back(std::string(c.name) + "：无法创建合成包");
            printLine("     ✗ 无法创建合成包");
            continue;
        }
        const auto project = RecordingProject::load(*package);
        if (!project) {
            failures.push_back(std::string(c.name) + "：读取失败");
            printLine("     ✗ 读取失败");
            removeSyntheticPackage(*package);
            continue;
        }
        const std::vector<ZoomSegment> segments = manualSegments(*project);
        printSegments(segments);
        const std::vector<std::string> problems = compareCase(segments, c);
        // A case counts as passed only with no problems; each problem also goes into the summary
        // list, prefixed with the case name.
        if (problems.empty()) {
            printLine("     ✓ 通过");
            ++passed;
        }
        for (const std::string& problem : problems) {
            printLine("     ✗ " + problem);
            failures.push_back(std::string(c.name) + "：" + problem);
        }
        removeSyntheticPackage(*package);
    }
    printLine(std::string("\n") + std::string(kRuleLine));
    const std::string tally = std::to_string(passed) + "/" + std::to_string(cases.size()) + " 个用例通过";
    // Exit code 0 only when no case recorded any failure, setup failures included; the tally
    // counts cases while the list counts individual problems, so one case can add several lines.
    if (failures.empty()) {
        printLine("  ✓ " + tally + "\n");
        return 0;
    }
    printLine("  ✗ " + tally + "，" + std::to_string(failures.size()) + " 项不符：");
    printBulletList(failures);
    printLine("");
    return 1;
}

}  // namespace tavix::cli
