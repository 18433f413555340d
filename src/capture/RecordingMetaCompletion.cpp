#include "capture/RecordingMetaCompletion.h"

#include <vector>

namespace tavix {
namespace {

constexpr const char* kJoiner = "；";

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : kJoiner) + part;
    return text;
}

}  // namespace

CompletedRecordingMeta completeRecordingMeta(const RecordingMeta& started, const ScreenCaptureEngine::Report& report,
                                             std::optional<double> duration,
                                             const std::optional<std::string>& interruptNotice,
                                             const SideStreamFigures& sideStreams) {
    CompletedRecordingMeta completed{started, std::nullopt};
    RecordingMeta& meta = completed.meta;
    meta.firstFramePTS = report.firstFramePTS;
    meta.duration = duration;
    meta.droppedFrames = report.droppedFrames;
    meta.interrupted = report.interrupted || interruptNotice.has_value();
    meta.interruptReason = report.interruptReason ? report.interruptReason : interruptNotice;
    meta.cursorSeparated = true;
    meta.micFirstSamplePTS = started.hasMicrophone ? sideStreams.micFirstSamplePTS : std::nullopt;
    meta.cameraFirstFramePTS = started.hasCamera ? sideStreams.cameraFirstFramePTS : std::nullopt;
    meta.cameraFirstLitPTS = started.hasCamera ? sideStreams.cameraFirstLitPTS : std::nullopt;

    std::vector<std::string> failures;
    if (started.hasMicrophone && sideStreams.micFailure) failures.push_back("麦克风：" + *sideStreams.micFailure);
    if (started.hasCamera && sideStreams.cameraFailure) failures.push_back("摄像头：" + *sideStreams.cameraFailure);
    if (!failures.empty()) {
        const std::string text = joined(failures);
        meta.interrupted = true;
        meta.interruptReason = meta.interruptReason ? *meta.interruptReason + kJoiner + text : text;
        completed.sideStreamFailures = text;
    }
    return completed;
}

RecordingMeta provisionalRecordingMeta(const RecordingMeta& started, std::optional<double> firstFramePTS,
                                       const SideStreamFigures& sideStreams) {
    RecordingMeta meta = started;
    meta.firstFramePTS = firstFramePTS;
    meta.micFirstSamplePTS = started.hasMicrophone ? sideStreams.micFirstSamplePTS : std::nullopt;
    meta.cameraFirstFramePTS = started.hasCamera ? sideStreams.cameraFirstFramePTS : std::nullopt;
    meta.cameraFirstLitPTS = started.hasCamera ? sideStreams.cameraFirstLitPTS : std::nullopt;
    meta.duration.reset();
    meta.interrupted = true;
    meta.interruptReason = kUnfinishedRecordingReason;
    return meta;
}

}  // namespace tavix
