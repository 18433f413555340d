/*
 * Builds the effect report for one recording. It reads the report options, then makes the standard
 * segments and camera track once with standardEffects. It prints the header, a comparison of the
 * three sensitivities, the segment table, the mark-point yaw table and the ease curve with its
 * optional profile, and ends with the camera-motion criteria. The track, cursor and aspect reach
 * CameraPathProbe through lambdas that capture them by reference, so the probe is only usable
 * while dumpEffects runs. An empty standard segment list ends the report right after the segment
 * table.
 */
#include "cli/EffectReport.h"

#include "cli/CameraMotionReport.h"
#include "cli/ReportOutput.h"
#include "model/effects/CameraEaseBlurb.h"
#include "model/effects/CameraPath.h"
#include "model/effects/CursorTrack.h"
#include "model/effects/EffectTimeline.h"
#include "model/effects/SegmentInference.h"
#include "model/effects/SensitivityGaps.h"
#include "model/effects/StandardEffects.h"
#include "base/text/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavix::cli {
namespace {

using text::formatText;

constexpr double kDenseCoverage = 0.7;       // a sensitivity covering more than this is marked too dense
constexpr double kReturnGap = 1.5;           // segments this far apart return to the full picture between
constexpr double kContinuousDistance = 0.6;  // closer foci are joined by one continuous move
constexpr double kPointerSmoothing = 0.7;    // the renderer's default cursor smoothing
// The smoothing window handed to CursorTrack::position together with kPointerSmoothing when the
// probe asks for the pointer.
constexpr double kPointerWindow = 0.12;
constexpr double kProfileStep = 0.05;  // rows of the push-in profile
// A push-in at 100% draws 46 blocks; for example, 50% draws 23.
constexpr int kProfileBarWidth = 46;

// Each default stands whenever its option is absent or, for the angles, not a finite number.
struct ReportOptions {
    bool gate = false;
    CameraEase ease = CameraEase::smooth;
    bool perspective = false;
    double fov = 28;
    double yaw = 12;
    double pitch = 6;
    bool easeProfile = false;
};

ReportOptions readOptions(const Arguments& args) {
    ReportOptions o;
    o.gate = hasOption(args, "--gate");
    // An "--ease" value that cameraEaseFromRaw does not recognise leaves smooth in place, without
    // any message.
    if (auto raw = optionValue(args, "--ease"))
        if (auto ease = cameraEaseFromRaw(*raw)) o.ease = *ease;
    o.perspective = hasOption(args, "--3d");
    // Angles that are not finite would poison every pose: they count as not given.
    o.fov = finiteDoubleOption(args, "--fov").value_or(o.fov);
    o.yaw = finiteDoubleOption(args, "--yaw").value_or(o.yaw);
    o.pitch = finiteDoubleOption(args, "--pitch").value_or(o.pitch);
    o.easeProfile = hasOption(args, "--ease-profile");
    return o;
}

// The distance between two foci, compared against kContinuousDistance; it is computed in double
// although the points are Float2.
double focusDistance(Float2 a, Float2 b) { return std::hypot(double(a.x) - double(b.x), double(a.y) - double(b.y)); }

void printHeader(const RecordingProject& p, double duration) {
    printLine(kRuleLine);
    printLine(" " + p.url.filename().string());
    printLine(kRuleLine);
    printLine(formatText("  %d×%d @ %dfps   时长 %.2fs   scale %.1f", int(p.meta.captureWidth),
                         int(p.meta.captureHeight), int(p.meta.fps), duration, p.meta.scaleFactor));
    printLine("  事件 " + std::to_string(p.events.size()) + "   点击 " + std::to_string(p.clicks.size()) +
              "   窗口切换 " + std::to_string(p.appChanges.size()) + "   断流 " + std::to_string(p.gaps.size()));
    // Counts the events of one kind across the whole recording; this is used for the manual
    // zoom-in and zoom-out marks.
    const auto count = [&](RecordedEvent::Kind kind) {
        return std::count_if(p.events.begin(), p.events.end(), [&](const RecordedEvent& e) { return e.type == kind; });
    };
    printLine("  手动镜头标记  放大 " + std::to_string(count(RecordedEvent::Kind::zoomIn)) + "   还原 " +
              std::to_string(count(RecordedEvent::Kind::zoomOut)));
}

void dumpSensitivityComparison(const RecordingProject& p, double duration) {
    printLine("\n▸ 智能分级（三档对比）");
    printLine(formatText("  %-6s %-6s %-8s %-10s", "档位", "段数", "覆盖率", "静默阈值"));
    // Each sensitivity gets a timeline built from scratch. A coverage of 0.75 prints "75%" and the
    // too-dense marker, while exactly 0.7 is not marked.
    for (Sensitivity s : kAllSensitivities) {
        EffectTimeline timeline;
        timeline.segments = buildTimeline(p, s, true);
        timeline.sensitivity = s;
        const double coverage = timeline.coverage(duration);
        const std::string raw(rawValue(s));
        printLine(formatText("  %-8s %-8d %-10s %-10s%s", raw.c_str(), int(timeline.segments.size()),
                             formatText("%.0f%%", coverage * 100).c_str(), formatText("%.1fs", isolationGap(s)).c_str(),
                             coverage > kDenseCoverage ? "  ← 过密" : ""));
    }
}

// Prints the standard segments; gives the exit code when there are none (the report ends there).
std::optional<int> dumpSegmentTable(const std::vector<ZoomSegment>& segments, bool gating) {
    // Without "--gate" an empty result ends the report with exit code 0, and with it, 1. Either
    // way the later sections, including segments.front() in the ease profile, never see an empty
    // list.
    if (segments.empty()) {
        printLine("\n  标准档没有产出效果段——点击太少或太分散。");
        if (!gating) return 0;
        printLine("  ✗ 基准包没有产出任何效果段");
        return 1;
    }
    printLine("\n▸ 标准档段详情");
    printLine("  #   起止              时长    倍数   焦点            与上段");
    for (size_t i = 0; i < segments.size(); ++i) {
        const ZoomSegment& s = segments[i];
        printLine(formatText("  %-3d %6.2f→%-6.2f  %5.2fs  %.2f×  (%.3f,%.3f)  %s %s", int(i + 1), s.start, s.end,
                             s.end - s.start, s.level, s.focus.x, s.focus.y, s.isManual ? "[手动]" : "[自动]",
                             relationToPrevious(segments, i).c_str()));
    }
    // No value means the report goes on.
    return std::nullopt;
}

void printMarkPoint(int number, double t, const char* what, Float2 point, double yawAmplitude) {
    const double yaw = markYaw(point.x, yawAmplitude);
    // Within ±0.5 degrees, the edge values included, the camera counts as frontal.
    const char* side = yaw > 0.5 ? "右侧拍" : yaw < -0.5 ? "左侧拍" : "正面";
    printLine(formatText("  %-3d %6.2fs  %s (%.3f,%.3f)  %+6.2f°   %s", number, t, what, point.x, point.y, yaw, side));
}

void dumpMarkTable(const std::vector<ZoomSegment>& segments, double yawAmplitude) {
    printLine("\n▸ 标记点 → 机位（yaw 正 = 相机在右侧）");
    printLine("  段  时刻      标记点位置        方位角     机位");
    for (size_t i = 0; i < segments.size(); ++i) {
        const ZoomSegment& s = segments[i];
        // The push-in mark is timed at the end of the ease-in. Each waypoint adds a pan row under
        // the same segment number.
        printMarkPoint(int(i + 1), s.start + s.easeIn, "推近", s.focus, yawAmplitude);
        for (const ZoomSegment::Waypoint& w : s.waypoints)
            printMarkPoint(int(i + 1), w.t, "平移", w.focus, yawAmplitude);
    }
}

void dumpEaseProfile(const ZoomSegment& s, const CameraTrack& track, CameraEase ease) {
    const std::string raw(rawValue(ease));
    printLine("\n▸ 推镜曲线剖面（" + raw + "）  " + formatText("%.2f→%.2f", s.start, s.start + s.easeIn) + "s");
    // The tiny margin keeps the last row at start + easeIn from being lost to rounding as 0.05
    // steps add up. With easeIn 0.4 the rows fall at 0, 50, …, 400 ms, which is 9 rows.
    for (double t = s.start; t <= s.start + s.easeIn + 0.000001; t += kProfileStep) {
        const double z = track.pose(t).framing;
        // The fraction of the push-in done: framing 1 is 0% and framing at level is 100%. For
        // example, level 2 and framing 1.5 give 50% and 23 blocks. The max guards level 1 against
        // division by zero. The percentage is printed unclamped, so values outside 0–100% show,
        // while the bar is clamped.
        const double p = (z - 1) / std::max(s.level - 1, 0.000001);
        std::string bar;
        const int length = int(std::clamp(p, 0.0, 1.0) * kProfileBarWidth);
        for (int i = 0; i < length; ++i) bar += "█";
        printLine(formatText("  %+5.0fms  %.3f×  %5.1f%%  %s", (t - s.start) * 1000, z, p * 100, bar.c_str()));
    }
}

void printSummary(const std::vector<std::string>& failures, bool gating) {
    printLine(kRuleLine);
    if (failures.empty()) {
        printLine(std::string("  ✓ 十条运镜判据全部达标") + (gating ? "" : "（加 --gate 可让不达标时退出码变红）"));
    } else {
        printLine("  ✗ " + std::to_string(failures.size()) + " 条运镜判据不达标：");
        printBulletList(failures);
        if (!gating) printLine("    （当前只是提示；加 --gate 会让退出码变 1）");
    }
    printLine(std::string(kRuleLine) + "\n");
}

}  // namespace

// The checks run in order. The first segment gets a dash, and an explicit reset wins over any gap.
// A gap of 1.5 s or more returns to the full picture. Otherwise, foci closer than 0.6 are joined:
// a gap of 0.8 s with foci (0.2,0.3) and (0.7,0.3), 0.5 apart, reads as continuous, and 0.6 or
// more is a forced return.
std::string relationToPrevious(const std::vector<ZoomSegment>& segments, size_t i) {
    if (i == 0) return "—";
    const ZoomSegment& previous = segments[i - 1];
    const ZoomSegment& s = segments[i];
    if (previous.endsWithExplicitReset) return "手动还原→归位";
    const double gap = s.start - previous.end;
    if (gap >= kReturnGap) return formatText("归位(间隔%.2fs)", gap);
    const double d = focusDistance(previous.focus, s.focus);
    return d < kContinuousDistance ? formatText("连续(间隔%.2fs)", gap) : formatText("强制归位(相距%.2f)", d);
}

double markYaw(double x, double yawAmplitude) {
    // This is a signed smooth step 3f² − 2|f|³ on f = 4(x − 0.5). For example, x = 0.625 gives f =
    // 0.5 and a factor of 0.5, so a yaw of 12 yields 6°. The sign comes from x alone, because the
    // amplitude's sign is dropped.
    const double f = std::clamp((x - 0.5) * 4, -1.0, 1.0);
    return std::abs(yawAmplitude) * std::copysign(f * f * (3 - 2 * std::abs(f)), f);
}

// The pose is clamped, the fill distance is solved, the frame corners are projected and their
// bounding box is taken. Either failure returns a default Viewport.
Viewport viewportBox(const CameraPose& pose, double aspect) {
    const auto fill = pose.clamped(aspect).solveFill(aspect, aspect);
    if (!fill) return Viewport{};
    const auto corners = fill->pose.projectedFrameCorners(fill->distance, aspect, aspect);
    if (!corners) return Viewport{};
    // Seeding with a real corner lets min and max start from actual values rather than from zero.
    Viewport box{(*corners)[0], (*corners)[0]};
    for (const Float2& c : *corners) {
        box.topLeft = {std::min(box.topLeft.x, c.x), std::min(box.topLeft.y, c.y)};
        box.bottomRight = {std::max(box.bottomRight.x, c.x), std::max(box.bottomRight.y, c.y)};
    }
    return box;
}

int dumpEffects(const RecordingProject& project, const Arguments& args) {
    const ReportOptions options = readOptions(args);
    const double duration = project.recordingDuration();
    // Roll is always 0 here; the other angles come from the options.
    Camera3DSettings camera;
    camera.enabled = options.perspective;
    camera.fov = options.fov;
    camera.yaw = options.yaw;
    camera.pitch = options.pitch;
    camera.roll = 0;
    const StandardEffects effects = standardEffects(project, camera, options.ease);
    const std::vector<ZoomSegment>& segments = effects.segments;
    const CameraTrack& track = effects.track;

    printHeader(project, duration);
    dumpSensitivityComparison(project, duration);
    // The only early exit, when there are no standard segments.
    if (auto code = dumpSegmentTable(segments, options.gate)) return *code;
    dumpMarkTable(segments, options.yaw);

    const CursorTrack cursor(project);

    const std::string curve(rawValue(options.ease));
    printLine("\n▸ 过渡曲线：" + curve + " —— " + std::string(blurb(options.ease)));
    if (options.easeProfile) dumpEaseProfile(segments.front(), track, options.ease);

    // A height below 1 would divide by zero, so 16:9 is assumed instead.
    const double aspect = project.meta.captureHeight < 1
                              ? 16.0 / 9.0
                              : double(project.meta.captureWidth) / double(project.meta.captureHeight);
    CameraPathProbe probe;
    probe.duration = duration;
    probe.segments = segments;
    // These lambdas refer to locals of this call and must not outlive it.
    probe.framingAt = [&](double t) { return track.pose(t).framing; };
    probe.viewportAt = [&](double t) { return viewportBox(track.pose(t), aspect); };
    probe.pointerAt = [&](double t) { return cursor.position(t, kPointerSmoothing, kPointerWindow); };
    const std::vector<std::string> failures = reportCameraMotion(probe, [&](double t) { return track.pose(t).target; });

    printSummary(failures, options.gate);
    // A failed criterion turns the exit code red only under "--gate".
    return options.gate && !failures.empty() ? 1 : 0;
}

}  // namespace tavix::cli
