// "--diag-static-tail <seconds> [--region x,y,w,h]": records the main display (or a rectangle of it)
// while the screen stays still, and checks that screen.mov reaches the end of the recording: the
// capture writes its last picture again at stop to cover a still end. A recording that was interrupted fails.
#include "base/text/Numbers.h"
#include "base/text/TextFormat.h"
#include "capture/RegionRefusal.h"
#include "cli/CommandDesktop.h"
#include "cli/Commands.h"
#include "cli/HeadlessRecording.h"
#include "cli/ReportOutput.h"
#include "model/RecordingPackageFiles.h"
#include "model/RecordingProject.h"
#include "model/geometry/ScreenSpaces.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace tavix::cli {
namespace {

using text::formatText;

// screen.mov may fall short of the recording's wall-clock length by this much.
constexpr double kLargestGap = 0.5;
// A still end longer than this exercised the tail.
constexpr double kShortestTail = 0.1;
// The recording has this long beyond its length to start, stop and finish the package.
constexpr std::chrono::seconds kDeadlineMargin{30};

// The rectangle as the range line prints it: each value cut towards zero to a whole number, or in its
// shortest form when it is too large for one.
std::string rangeText(const Rect& region) {
    const auto whole = [](double value) {
        return std::abs(value) < double(std::numeric_limits<int64_t>::max()) ? std::to_string(int64_t(value))
                                                                             : text::formatShortest(value);
    };
    return "  范围 " + whole(region.x) + "," + whole(region.y) + " " + whole(region.width) + "×" + whole(region.height);
}

void printCaptureStatistics(const ScreenCaptureEngine::Report& report, NumBox& tail) {
    printLine("  帧统计  写入 " + std::to_string(report.completeFrames) + "   idle " +
              std::to_string(report.idleFrames) + "   丢 " + std::to_string(report.droppedFrames));
    if (report.lastCompletePTS && report.lastAnyPTS) {
        const double length = *report.lastAnyPTS - *report.lastCompletePTS;
        printLine(formatText("  最后一次画面变化 %.3f   最后收到帧 %.3f   静态尾巴 %.3fs", *report.lastCompletePTS,
                             *report.lastAnyPTS, length));
        if (length > kShortestTail) tail.set(length);
    }
    if (report.idleFrames == 0) {
        printLine(
            "  ⚠️ 全程没有 idle 帧 —— 屏幕一直在变（终端光标、菜单栏时钟都算），");
        printLine("     这次测不到静态尾巴。要真测得把屏幕彻底静下来。");
    }
}

std::chrono::steady_clock::time_point deadlineAfter(double seconds, std::chrono::seconds margin) {
    return std::chrono::steady_clock::now() + margin +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

int diagStaticTail(double seconds, std::optional<Rect> region) {
    auto box = std::make_shared<SmokeBox>();
    auto tail = std::make_shared<NumBox>();
    printLine("=== 静态画面尾巴 ===");
    const CommandDesktop desktop;
    const uint32_t mainDisplay = desktop.mainDisplayID();
    const CaptureScope scope = region ? CaptureScope::region(mainDisplay, *region) : CaptureScope::display(mainDisplay);
    // What cannot be recorded is refused before anything is: no package is made. A region with no part on the
    // screen is one of those, never the whole screen instead.
    std::optional<std::string> refusal = unrecordableLength(seconds);
    if (!refusal) refusal = unrecordableRegion(scope, screens(desktop.windows()), RegionPickedIn::globalPoints);
    if (refusal) {
        printLine("  ✗ " + *refusal);
        return 1;
    }
    printLine(formatText("  静置录制 %.1fs（期间请别动鼠标/别让屏幕有变化）", seconds));
    if (region) printLine(rangeText(*region));

    const auto deadline = deadlineAfter(seconds, kDeadlineMargin);
    const HeadlessTaskRef task =
        recordHeadless(scope, box, sleepPhase(seconds),
                       [tail](const ScreenCaptureEngine::Report& report) { printCaptureStatistics(report, *tail); });
    if (!waitForRecording(task, *box, deadline)) {
        printLine("  ✗ 超时");
        return 1;
    }
    if (const auto failure = box->failure()) {
        printLine("  ✗ " + *failure);
        return 1;
    }
    const auto package = box->package();
    if (!package) {
        printLine("  ✗ 超时");
        return 1;
    }
    const auto project = RecordingProject::load(*package);
    if (!project) {
        printLine("  ✗ 读不出录制包");
        return 1;
    }
    const double movie = movieDuration(*package / package::kScreenFile);
    const double wall = project->meta.duration.value_or(0);
    const double gap = wall - movie;
    printLine(formatText("  墙钟时长      %.3fs  (meta.duration)", wall));
    printLine(formatText("  screen.mov    %.3fs", movie));
    printLine(formatText("  缺口          %.3fs", gap));
    printLine("  包：" + package->filename().string());

    // A recording cut short says nothing of its still end, however well its movie reaches its shorter length.
    if (const std::optional<std::string> interruption = interruptionOf(project->meta)) {
        printLine("  ✗ " + *interruption);
        return 1;
    }
    if (gap > kLargestGap) {
        printLine(formatText("  ✗ 成片比实际录制短 %.2fs —— 静态画面的尾巴没补上", gap));
        return 1;
    }
    if (tail->value() <= kShortestTail) {
        printLine("  ✓ 通过，但**必要不充分**：本次录制末尾没有静止过，");
        printLine("     没测到静态尾巴。补帧逻辑本身由 StaticTailTests 覆盖。");
        return 0;
    }
    printLine("  ✓ 通过（本次末尾确实静止过，尾巴被补齐了）");
    return 0;
}

}  // namespace tavix::cli
