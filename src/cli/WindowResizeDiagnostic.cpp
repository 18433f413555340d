// "--diag-window-resize <application> [seconds]": records a window of the named application while the
// user drags its edges, and checks that the capture followed every change of its size (the content
// rectangle of its frames). A recording that was interrupted (its window closed) fails.
#include "base/text/TextFormat.h"
#include "cli/CommandDesktop.h"
#include "cli/Commands.h"
#include "cli/HeadlessRecording.h"
#include "cli/ReportOutput.h"
#include "model/RecordingMetaFile.h"
#include "model/geometry/CaptureScopeScreens.h"
#include "model/geometry/WindowChoices.h"

#include <QString>

#include <chrono>
#include <cmath>
#include <set>

namespace tavix::cli {
namespace {

using namespace std::chrono_literals;
using text::formatText;

// The recording has this long beyond its length to start, stop and finish the package.
constexpr auto kDeadlineMargin = 40s;
// A size change of at most this many points each way counts as none.
constexpr double kSizeTolerance = 1;

// Returns the first window, in list order, whose app name contains the given name ignoring case;
// for example, "term" matches "Terminal". The pointer points into the given vector, so it is valid
// only while that vector lives.
const CaptureScope::WindowChoice* findWindow(const std::vector<CaptureScope::WindowChoice>& windows,
                                             const std::string& name) {
    const QString wanted = QString::fromStdString(name);
    for (const auto& window : windows)
        if (QString::fromStdString(window.appName).contains(wanted, Qt::CaseInsensitive)) return &window;
    return nullptr;
}

// The set drops duplicate app names and sorts the rest; they are joined with " / ". An empty
// window list leaves the list of choices empty.
std::string notFoundText(const std::vector<CaptureScope::WindowChoice>& windows, const std::string& name) {
    std::set<std::string> names;
    for (const auto& window : windows) names.insert(window.appName);
    std::string offered;
    for (const std::string& appName : names) offered += (offered.empty() ? "" : " / ") + appName;
    return "找不到 App 名含「" + name + "」的窗口。可选：" + offered;
}

// Prints nothing when there is no rectangle; the format must take four doubles in the order x, y,
// width, height.
void printContentRect(const char* format, const std::optional<Rect>& rect) {
    if (rect) printLine(formatText(format, rect->x, rect->y, rect->width, rect->height));
}

}  // namespace

int diagWindowResize(double seconds, const std::string& appName) {
    printLine("=== 窗口缩放 ↔ 采集矩形 ===");
    // An unrecordable length is refused before any window is looked up or any recording is
    // started.
    if (const auto refusal = unrecordableLength(seconds)) {
        printLine("  ✗ " + *refusal);
        return 1;
    }
    auto box = std::make_shared<SmokeBox>();
    auto rects = std::make_shared<RectBox>();
    const CommandDesktop desktop;
    // Example: a 10 s recording gets a deadline 50 s from now, which is 40 s of margin plus the
    // length.
    const auto deadline =
        std::chrono::steady_clock::now() + kDeadlineMargin +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));

    const std::vector<CaptureScope::WindowChoice> windows = availableWindows(desktop.windows());
    HeadlessTaskRef task;
    if (const auto* window = findWindow(windows, appName)) {
        printLine("  目标：" + window->appName + " — " + window->title);
        printLine(formatText("  开始尺寸 %.0f×%.0f", window->frame.width, window->frame.height));
        printLine(formatText("  录 %.0fs，期间请缩放这个窗口", seconds));
        // The start size and window ID are stored in the box before recording starts, so the
        // end-of-run check reads them from the same contents the report callback fills.
        rects->setStartSize({window->frame.width, window->frame.height});
        rects->setWindowID(window->id);
        task = recordHeadless(CaptureScope::window(window->id), box, sleepPhase(seconds),
                              [rects](const ScreenCaptureEngine::Report& report) { rects->takeReport(report); });
    } else {
        // With no match the task stays empty and the failure is published to the box, so it is
        // printed by the same failure check as a recording failure.
        box->publishFailure(notFoundText(windows, appName));
    }
    if (!waitForRecording(task, *box, deadline)) {
        printLine("  ✗ 超时");
        return 1;
    }
    if (const auto failure = box->failure()) {
        printLine("  ✗ " + *failure);
        return 1;
    }
    if (!box->package()) {
        printLine("  ✗ 超时");
        return 1;
    }
    const RectBox::Contents seen = rects->contents();
    // The end frame is read from the desktop again after recording; it is none when no window ID
    // was stored or the window no longer converts.
    const std::optional<Rect> end = seen.windowID ? windowFrame(desktop.windows(), *seen.windowID) : std::nullopt;
    // Missing sizes count as 0 × 0, so only the printed text is affected when there is no end
    // frame; that case passes below without evidence.
    const Size start = seen.startSize.value_or(Size{});
    const Size endSize = end ? Size{end->width, end->height} : Size{};
    printLine(formatText("  结束尺寸 %.0f×%.0f", endSize.width, endSize.height));
    printContentRect("  首帧 contentRect  (%.1f,%.1f) %.0f×%.0f", seen.firstContentRect);
    printContentRect("  末帧 contentRect  (%.1f,%.1f) %.0f×%.0f", seen.lastContentRect);
    printLine("  contentRect 变化次数 " + std::to_string(seen.contentRectChanges));
    // A recording cut short (its window closed) did not follow the window to the end.
    if (const auto meta = readRecordingMetaFile(*box->package()); meta)
        if (const std::optional<std::string> interruption = interruptionOf(*meta)) {
            printLine("  ✗ " + *interruption);
            return 1;
        }

    // Example: a start of 800 × 600 and an end of 800.6 × 600.9 count as no change, since both
    // differences are within one point.
    if (!end || (std::abs(endSize.width - start.width) <= kSizeTolerance &&
                 std::abs(endSize.height - start.height) <= kSizeTolerance)) {
        printLine("  ✓ 通过，但**必要不充分**：这一趟窗口尺寸没变过，什么都没测到。");
        printLine("     要测就得在录制那几秒里真的去拖窗口边缘。");
        return 0;
    }
    // The size changed beyond the tolerance, yet no frame reported a different content rectangle.
    if (seen.contentRectChanges == 0) {
        printLine("  ✗ 窗口尺寸变了，但 contentRect 一次都没变 —— 采集侧完全没跟上");
        return 1;
    }
    printLine("  ✓ 窗口尺寸变化被 contentRect 记录到了（" + std::to_string(seen.contentRectChanges) + " 次）");
    return 0;
}

}  // namespace tavix::cli
