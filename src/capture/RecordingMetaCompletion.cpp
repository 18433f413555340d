#include "capture/RecordingMetaCompletion.h"

namespace tavix {
namespace {

constexpr const char* kJoiner = "；";

}  // namespace

std::string describeEndedSideStreams(const std::vector<EndedSideStream>& ended) {
    std::string text;
    for (const EndedSideStream& one : ended) text += (text.empty() ? "" : kJoiner) + one.stream + "：" + one.reason;
    return text;
}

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
    meta.hasSystemAudio = started.hasSystemAudio && report.hasSystemAudio;
    meta.micFirstSamplePTS = started.hasMicrophone ? sideStreams.micFirstSamplePTS : std::nullopt;
    meta.cameraFirstFramePTS = started.hasCamera ? sideStreams.cameraFirstFramePTS : std::nullopt;
    meta.cameraFirstLitPTS = started.hasCamera ? sideStreams.cameraFirstLitPTS : std::nullopt;

    std::vector<EndedSideStream> failures;
    if (meta.hasSystemAudio && report.systemAudioFailure)
        failures.push_back({kSystemAudioStream, *report.systemAudioFailure});
    if (started.hasMicrophone && sideStreams.micFailure)
        failures.push_back({kMicrophoneStream, *sideStreams.micFailure});
    if (started.hasCamera && sideStreams.cameraFailure) failures.push_back({kCameraStream, *sideStreams.cameraFailure});
    if (!failures.empty()) {
        const std::string text = describeEndedSideStreams(failures);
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
