// "--test-edit-roundtrip": hand edits of the zoom segments survive saving and reopening through the real
// editor controller and its open path, and later operations keep them: an undo after a picture-in-picture
// change, a new follow speed and a new sensitivity. Both controllers live until the process ends; the
// event loop never turns, so the autosaves they schedule never fire and only the explicit save reaches
// the disk. The package, with that edit.json, stays in the temporary folder.
#include "base/text/TextFormat.h"
#include "cli/Commands.h"
#include "cli/ReportOutput.h"
#include "cli/SyntheticPackage.h"
#include "model/document/EditDocument.h"
#include "render/controller/PreviewController.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavix::cli {
namespace {

using text::formatText;
using Kind = RecordedEvent::Kind;

// Two marked zooms: 2 → 5 s and 7 → 10 s in a 12 s recording.
const std::vector<SyntheticMark> kMarks = {
    {2.0, Kind::zoomIn, 0.3, 0.3},
    {5.0, Kind::zoomOut, 0.3, 0.3},
    {7.0, Kind::zoomIn, 0.7, 0.6},
    {10.0, Kind::zoomOut, 0.7, 0.6},
};
constexpr double kDuration = 12.0;

constexpr double kEditedLevel = 3.4;  // what updateSegment_roundtripEdit writes
constexpr float kEditedFocusX = 0.11f, kEditedFocusY = 0.22f;
constexpr double kSystemVolume = 0.37;
constexpr double kMicVolume = 1.62;
constexpr double kPipSizeKept = 0.41;  // the size the undo must bring back
constexpr double kPipSizeUndone = 0.19;
constexpr double kFollowSpeed = 0.55;
constexpr double kTolerance = 0.001;  // level, focus, volumes, picture-in-picture size
constexpr double kFollowSpeedTolerance = 1e-9;

bool near(double value, double expected, double tolerance = kTolerance) {
    return std::abs(value - expected) <= tolerance;
}

std::string loadErrorOf(const PreviewController& controller) { return controller.loadError().value_or("?"); }

void setRendererSettings(PreviewController& controller, const std::function<void(RendererSettings&)>& edit) {
    if (RendererState* renderer = controller.renderer()) renderer->editSettings(edit);
}

// Step 10: what the reopened controller must hold.
void compareReopened(const PreviewController& reopened, size_t editedCount, size_t inferredCount,
                     const std::string& idA, const std::string& idB, std::vector<std::string>& problems) {
    const size_t count = reopened.timeline().segments.size();
    if (count != editedCount) {
        problems.push_back("段数 期望 " + std::to_string(editedCount) + "，实际 " + std::to_string(count) +
                           (count == inferredCount ? "（等于算法推断值——段被 regenerate 覆盖了）" : ""));
    }
    if (reopened.segmentWithID(idB)) problems.push_back("删掉的段又回来了（id=" + idB + "）");
    if (const std::optional<ZoomSegment> a = reopened.segmentWithID(idA)) {
        if (!near(a->level, kEditedLevel)) problems.push_back(formatText("强度 期望 3.400，实际 %.3f", a->level));
        if (!near(a->focus.x, kEditedFocusX) || !near(a->focus.y, kEditedFocusY)) {
            problems.push_back(
                formatText("焦点 期望 (0.110,0.220)，实际 (%.3f,%.3f)", double(a->focus.x), double(a->focus.y)));
        }
    } else {
        problems.push_back("改过的段找不到了（id=" + idA + "）");
    }
    if (!reopened.hasManualEdits()) problems.push_back("重开后 hasManualEdits 为 false，时间轴不会显示「已手动编辑」");
    const RendererState* renderer = reopened.renderer();
    const double systemVolume = renderer ? renderer->settings().systemVolume : 1.0;
    if (!near(systemVolume, kSystemVolume))
        problems.push_back(formatText("系统音量 期望 0.370，实际 %.3f", systemVolume));
    const double micVolume = renderer ? renderer->settings().micVolume : 1.0;
    if (!near(micVolume, kMicVolume)) problems.push_back(formatText("人声音量 期望 1.620，实际 %.3f", micVolume));
}

// Step 11: an undo after a picture-in-picture change brings the size back and tells the editor view.
void checkUndoAfterPipChange(PreviewController& controller, std::vector<std::string>& problems) {
    const int64_t version = controller.documentVersion();
    setRendererSettings(controller, [](RendererSettings& s) { s.pip.size = kPipSizeKept; });
    controller.recordUndoSnapshot(0);
    setRendererSettings(controller, [](RendererSettings& s) { s.pip.size = kPipSizeUndone; });
    controller.undo();
    if (controller.documentVersion() == version) {
        problems.push_back(
            "撤销后 documentVersion 没变：编辑器不会重读画中画状态，画中画热区停在旧位置，"
            "下一次拖动会把旧值写回去");
    }
    if (const RendererState* renderer = controller.renderer();
        renderer && !near(renderer->settings().pip.size, kPipSizeKept))
        problems.push_back(formatText("撤销后画中画大小 期望 0.410，实际 %.3f", renderer->settings().pip.size));
}

// Step 12: a new follow speed reaches the segments without inferring them again.
void checkFollowSpeedChange(PreviewController& controller, const std::string& idA, std::vector<std::string>& problems) {
    const size_t before = controller.timeline().segments.size();
    controller.setFollowSpeedRaw(kFollowSpeed);
    controller.rebuildCameraTrack();
    const size_t after = controller.timeline().segments.size();
    if (after != before) {
        problems.push_back("改跟随速度把段数从 " + std::to_string(before) + " 变成了 " + std::to_string(after) +
                           "——它不该触发重新推断");
    }
    const std::optional<ZoomSegment> a = controller.segmentWithID(idA);
    if (!a) problems.push_back("改跟随速度之后，改过的段没了");
    if (!near(a ? a->followSpeed : -1, kFollowSpeed, kFollowSpeedTolerance))
        problems.push_back("改跟随速度没有写进段里");
}

// Step 13: a new sensitivity that drops the edited segment can at least be undone.
void checkSensitivityChange(PreviewController& controller, const std::string& idA, std::vector<std::string>& problems) {
    controller.recordUndoSnapshot(0);
    controller.setSensitivityRaw(Sensitivity::dense);
    controller.regenerateEffects();
    controller.scheduleSave();
    if (controller.segmentWithID(idA)) return;
    controller.undo();
    if (const std::optional<ZoomSegment> a = controller.segmentWithID(idA)) {
        if (!near(a->level, kEditedLevel)) problems.push_back(formatText("撤销后强度没回来：%.3f", a->level));
    } else {
        problems.push_back("改灵敏度丢掉了手工编辑，且撤销也拿不回来");
    }
}

}  // namespace

int testEditRoundtrip() {
    printLine(kRuleLine);
    printLine(" 编辑意图往返自检（走真实 open 路径）");
    printLine(kRuleLine);

    const std::optional<std::filesystem::path> package = makeSyntheticPackage(kMarks, kDuration);
    if (!package) {
        printLine("  ✗ 无法创建合成包");
        return 1;
    }

    // The synthetic package has no picture; the round trip needs none.
    const PreviewController::Services withoutPicture{.refusesRecordingsWithoutPicture = false};
    PreviewController first(withoutPicture);
    first.open(*package);
    if (!first.project()) {
        printLine("  ✗ 第一次打开失败：" + loadErrorOf(first));
        return 1;
    }
    const size_t inferredCount = first.timeline().segments.size();
    printLine("  首次打开        " + std::to_string(inferredCount) + " 段（算法推断）");
    if (inferredCount < 2) {
        printLine("  ✗ 合成包没产出至少 2 段，用例失效");
        return 1;
    }
    const std::string idA = first.timeline().segments[0].id;
    const std::string idB = first.timeline().segments[1].id;

    first.updateSegment_roundtripEdit(idA);
    first.rebuildCameraTrack();
    first.deleteSegment(idB);
    setRendererSettings(first, [](RendererSettings& s) { s.systemVolume = kSystemVolume; });
    first.applyAudioMix();
    first.scheduleSave();
    setRendererSettings(first, [](RendererSettings& s) { s.micVolume = kMicVolume; });
    first.applyAudioMix();
    first.scheduleSave();
    const size_t editedCount = first.timeline().segments.size();
    printLine("  编辑后          " + std::to_string(editedCount) + " 段（改了 1 段的强度/焦点，删了 1 段）");

    first.save();
    std::error_code unreadable;  // a file that cannot even be looked at counts as not written
    if (!std::filesystem::exists(*package / EditDocument::kFileName, unreadable)) {
        printLine("  ✗ edit.json 没落盘");
        return 1;
    }

    PreviewController second(withoutPicture);
    second.open(*package);
    if (!second.project()) {
        printLine("  ✗ 第二次打开失败：" + loadErrorOf(second));
        return 1;
    }
    printLine("  重开后          " + std::to_string(second.timeline().segments.size()) + " 段");

    std::vector<std::string> problems;
    compareReopened(second, editedCount, inferredCount, idA, idB, problems);
    checkUndoAfterPipChange(second, problems);
    checkFollowSpeedChange(second, idA, problems);
    checkSensitivityChange(second, idA, problems);
    return printSelfCheckSummary("段编辑活过了一次重开", problems);
}

}  // namespace tavix::cli
