/*
 * Prints the camera-motion section of the effect report. Each report function runs one measure
 * from the criteria, prints a result line with a ✓ or ← verdict, and appends a "name：detail" entry
 * to the shared failures list when that measure fails. reportCameraMotion calls them in the
 * report's order and keeps the speed and sync results for the detail output at the end. That
 * output is a frame-by-frame push-in table, printed only when sync failed, and the speed-jump
 * breakdown, whose verdict line is always printed. Failure entries follow call order, so
 * reordering the calls reorders the entries.
 */
#include "cli/CameraMotionReport.h"

#include "cli/ReportOutput.h"
#include "base/text/TextFormat.h"

#include <cmath>

namespace tavix::cli {
namespace {

using text::formatText;

constexpr double kBreakdownMarkMove = 0.02;  // speed-jump rows marked "←" above this viewport move

// Joins with the full-width colon used as the separator in every failure entry.
std::string entry(const char* name, const std::string& detail) { return std::string(name) + "：" + detail; }

// The same measure as the criteria's own distance, which is local to that file.
double distance(Float2 a, Float2 b) { return std::hypot(double(a.x) - double(b.x), double(a.y) - double(b.y)); }

void reportZoomChange(const CameraPathProbe& probe, std::vector<std::string>& failures) {
    printLine("\n▸ 相机轨道（每 0.5s 采样，zoom / center）");
    const ZoomChangeMeasure measure = measureZoomChange(probe);
    // Four samples go on each row: a row opens with an indent when i % 4 == 0 and closes when i %
    // 4 == 3. For example, 10 samples give rows of 4, 4 and 2.
    for (size_t i = 0; i < measure.samples.size(); ++i) {
        if (i % 4 == 0) printPartial("  ");
        printPartial(formatText("%5.1fs:%.2f× ", measure.samples[i].first, measure.samples[i].second));
        if (i % 4 == 3) printLine("");
    }
    // Closes a partial last row. With 10 samples, 10 % 4 = 2 adds one break; with 8, the loop has
    // already closed the row.
    if (measure.samples.size() % 4 != 0) printLine("");
    printLine(formatText("\n  0.5s 内最大缩放变化 %.3f×  %s", measure.largest,
                         measure.fails() ? "← 偏猛，考虑加长 easeIn/easeOut" : "✓ 平顺"));
    if (measure.fails())
        failures.push_back(entry("0.5s 内最大缩放变化", formatText("%.3f× > %g×", measure.largest, kMaxZoomChange)));
}

// Returns the measure so the final speed-jump check can reuse it instead of sampling the whole
// track again.
CameraSpeedMeasure reportCameraSpeed(const CameraPathProbe& probe, std::vector<std::string>& failures) {
    const CameraSpeedMeasure measure = measureCameraSpeed(probe);
    const TimedMax& speed = measure.speed;
    printLine(formatText("  最大镜头速度 %.4f 画面/帧（%.1f 画面/秒）@ %.2fs  %s", speed.value,
                         speed.value / kFrameStep, speed.time, measure.fails() ? "← 偏快" : "✓ 正常"));
    if (measure.fails())
        failures.push_back(
            entry("最大镜头速度", formatText("%.4f > %g 画面/帧 @ %.2fs", speed.value, kMaxCameraSpeed, speed.time)));
    return measure;
}

void reportReversals(const CameraPathProbe& probe, EaseWindow window, std::vector<std::string>& failures) {
    const EdgeReversalMeasure measure = measureEdgeReversals(probe, window);
    const bool pushIn = window == EaseWindow::pushIn;
    // The verdict wording depends on the window, and the largest reversal's size and time appear
    // only when the criterion fails.
    const std::string verdict = !measure.fails() ? (pushIn ? "✓ 单调" : "✓ 单调外扩，还原干脆")
                                                 : formatText(pushIn ? "← 存在位移错位，最大 %.4f @ %.2fs"
                                                                     : "← 还原前先晃了一下，最大 %.4f @ %.2fs",
                                                              measure.largest.value, measure.largest.time);
    printLine(formatText(pushIn ? "  推镜期视口边缘折返 %d 次  %s" : "  拉回期视口边缘折返 %d 次  %s", measure.count,
                         verdict.c_str()));
    if (measure.fails())
        failures.push_back(entry(pushIn ? "推镜期视口边缘折返" : "拉回期视口边缘折返",
                                 formatText("%d 次 > %d，最大 %.4f @ %.2fs", measure.count, kMaxEdgeReversals,
                                            measure.largest.value, measure.largest.time)));
}

PushZoomSyncMeasure reportPushZoomSync(const CameraPathProbe& probe, std::vector<std::string>& failures) {
    const PushZoomSyncMeasure measure = measurePushZoomSync(probe);
    const TimedMax& d = measure.deviation;
    printLine(formatText("  推镜/变焦进度最大偏差 %.3f @ %.2fs  %s", d.value, d.time,
                         measure.fails() ? "← 不同步，位移与缩放走了不同曲线" : "✓ 同步，共用同一条曲线"));
    if (measure.fails())
        failures.push_back(
            entry("推镜/变焦进度偏差", formatText("%.3f > %g @ %.2fs", d.value, kMaxPushZoomDeviation, d.time)));
    return measure;
}

void reportSettle(const CameraPathProbe& probe, std::vector<std::string>& failures) {
    const SettleMeasure measure = measureSettleAfterArrival(probe);
    const TimedMax& d = measure.displacement;
    printLine(formatText("  到位后 0.35s 内额外位移 %.4f @ %.2fs  %s", d.value, d.time,
                         measure.fails() ? "← 接管时镜头被拽走，会看到抖动" : "✓ 到位即停，指哪打哪"));
    if (measure.fails())
        failures.push_back(
            entry("到位后 0.35s 额外位移", formatText("%.4f > %g @ %.2fs", d.value, kMaxSettleDisplacement, d.time)));
}

void reportManualRestore(const CameraPathProbe& probe, std::vector<std::string>& failures) {
    const ManualRestoreMeasure m = measureManualRestore(probe);
    // With no explicit-reset segments, this criterion prints no line and adds no failure.
    if (m.resetSegments == 0) return;
    const std::string verdict =
        m.fails() ? formatText("← 最差仍在 %.2f× @ %.2fs", m.worstFraming, m.worstEnd) : "✓ 按还原键即回到整屏";
    printLine(
        formatText("  手动还原标记 %d 个，结束时未回整屏 %d 个  %s", m.resetSegments, m.notReturned, verdict.c_str()));
    if (m.fails())
        failures.push_back(entry("手动还原未回整屏", formatText("%d 个，最差仍在 %.2f× @ %.2fs", m.notReturned,
                                                                m.worstFraming, m.worstEnd)));
}

void reportPointer(const CameraPathProbe& probe, std::vector<std::string>& failures) {
    const PointerMeasure m = measurePointerInViewport(probe);
    // With no follow frames nothing was judged, so the lines are skipped; this also keeps the
    // share below from dividing by zero.
    if (m.countedFrames == 0) return;
    printLine(formatText("  跟踪期指针跑出视口 %d 帧（接管滑行期另计 %d 帧）  %s", m.trackingOutside, m.glideOutside,
                         m.lostPointer() ? "← 跟丢了" : "✓ 稳定后始终可见"));
    printLine(formatText("  指针离视口中心最大偏离 %.3f @ %.2fs（0.5=贴边）  %s", m.offCentre.value, m.offCentre.time,
                         m.nearEdge() ? "← 几乎贴边" : "✓ 保持在视口内"));
    // For example, 45 moving-zone frames out of 300 counted frames print as 15%.
    printLine(formatText("  处于移动区的帧占比 %.0f%%（越低说明镜头越少动）",
                         double(m.movingZoneFrames) / m.countedFrames * 100));
    if (m.lostPointer()) failures.push_back(entry("跟踪期指针跑出视口", std::to_string(m.trackingOutside) + " 帧"));
    if (m.nearEdge())
        failures.push_back(entry("指针离中心最大偏离", formatText("%.3f > %g @ %.2fs", m.offCentre.value,
                                                                  kMaxPointerOffCentre, m.offCentre.time)));
}

// Explains a failed sync criterion by redoing its arithmetic, every fourth frame, on the segment
// that contains the worst deviation's time.
void dumpPushInDetail(const CameraPathProbe& probe, const TimedMax& deviation) {
    const ZoomSegment* found = nullptr;
    // The first segment whose [start, end] contains the time is used; if none contains it, nothing
    // is printed.
    for (const ZoomSegment& s : probe.segments)
        if (s.start <= deviation.time && deviation.time <= s.end) {
            found = &s;
            break;
        }
    if (!found) return;
    const ZoomSegment& s = *found;
    printLine("\n▸ 推镜期明细（段 " + formatText("%.2f→%.2f", s.start, s.end) + "）");
    printLine("      时刻    zoom    origin(x,y)      size    进度size 进度origin  偏差");
    const double end = pushInEnd(s);
    const Viewport v0 = probe.viewportAt(s.start);
    const Viewport v1 = probe.viewportAt(end);
    const double sizeChange = v1.width() - v0.width();
    const double originTravel = distance(v1.topLeft, v0.topLeft);
    // t is computed by multiplying from start rather than by accumulating, and the 1e-6 slack
    // keeps a last row that lands on end despite rounding.
    for (int k = 0;; k += 4) {
        const double t = s.start + k * kFrameStep;
        if (t > end + 0.000001) break;
        const Viewport v = probe.viewportAt(t);
        // Near-zero changes are guarded here and shown as 0 progress, because this table does not
        // repeat the measure's skip tests.
        const double sizeProgress = std::abs(sizeChange) > 0.000001 ? (v.width() - v0.width()) / sizeChange : 0;
        const double originProgress = originTravel > 0.000001 ? distance(v.topLeft, v0.topLeft) / originTravel : 0;
        const double gap = std::abs(sizeProgress - originProgress);
        printLine(formatText("  %8.3fs  %.3f  (%.3f,%.3f)  %.4f   %.3f    %.3f    %.3f%s", t, probe.framingAt(t),
                             v.topLeft.x, v.topLeft.y, v.width(), sizeProgress, originProgress, gap,
                             gap > kMaxPushZoomDeviation ? "  ←" : ""));
    }
}

// Always prints the advisory jump line. Only when the jump is flagged does it add an eleven-row
// breakdown, five frames either side of jump.time, with the target from targetAt beside each
// viewport.
void checkSpeedJump(const CameraPathProbe& probe, const std::function<Float2(double)>& targetAt,
                    const CameraSpeedMeasure& speed) {
    const TimedMax& jump = speed.jump;
    printLine(formatText("  最大速度突变 %.4f @ %.2fs  %s", jump.value, jump.time,
                         speed.jumpFlagged() ? "← 存在硬切，检查关键帧生成" : "✓ 连续，无硬切"));
    if (speed.jumpFlagged()) {
        printLine("    （已知可接受：光标本身的抖动会传导到镜头。压它要牺牲跟随性，见 §3.2.2）");
        printLine("\n▸ 最差点附近逐帧分解");
        printLine("      时刻     zoom      center            视口左上         Δ视口");
        Float2 previous{};
        for (int k = 0; k <= 10; ++k) {
            const double t = jump.time - 5 * kFrameStep + k * kFrameStep;
            const Viewport v = probe.viewportAt(t);
            const Float2 target = targetAt(t);
            // The first row has no previous frame, so its move shows as 0.
            const double move = k == 0 ? 0 : distance(v.topLeft, previous);
            printLine(formatText("  %8.4fs  %.4f  (%.4f,%.4f)  (%.4f,%.4f)  %.4f%s", t, probe.framingAt(t), target.x,
                                 target.y, v.topLeft.x, v.topLeft.y, move, move > kBreakdownMarkMove ? "  ←" : ""));
            previous = v.topLeft;
        }
    }
    printLine("");
}

}  // namespace

std::vector<std::string> reportCameraMotion(const CameraPathProbe& probe,
                                            const std::function<Float2(double)>& targetAt) {
    std::vector<std::string> failures;
    reportZoomChange(probe, failures);
    // The speed and sync measures are kept because the detail output after the result lines reads
    // them.
    const CameraSpeedMeasure speed = reportCameraSpeed(probe, failures);
    reportReversals(probe, EaseWindow::pushIn, failures);
    const PushZoomSyncMeasure sync = reportPushZoomSync(probe, failures);
    reportSettle(probe, failures);
    reportManualRestore(probe, failures);
    reportReversals(probe, EaseWindow::pullBack, failures);
    reportPointer(probe, failures);
    // The push-in table follows all result lines, and the speed-jump check comes last; neither
    // adds a failure entry.
    if (sync.fails()) dumpPushInDetail(probe, sync.deviation);
    checkSpeedJump(probe, targetAt, speed);
    return failures;
}

}  // namespace tavix::cli
