/*
 * Completes a stopped recording's metadata and builds its failure texts, and builds the record
 * written while recording. completeRecordingMeta copies the start's record and overlays the
 * capture report. It claims each side stream only when it both started and kept data. Each started
 * stream becomes a SideStreamOutcome, and failureOf turns it into an EndedSideStream. The joined
 * text of those failures goes into the interrupt reason, sideStreamFailures and the warning.
 * describeEndedSideStreams is the one formatter for that joined text.
 */
#include "capture/RecordingMetaCompletion.h"

namespace tavix {
namespace {

constexpr const char* kJoiner = "；";

// One side stream's part of the failures: its failure while recording, and that its file kept nothing.
struct SideStreamOutcome {
    const char* stream;
    std::optional<std::string> failure;
    bool kept = true;
    const char* keptNothing;  // the words for a file that kept nothing
};

// A stream that kept data is named only when it failed. A stream that kept nothing is always
// named: its reason is its failure with the kept-nothing words appended, or those words alone when
// it did not fail.
std::optional<EndedSideStream> failureOf(const SideStreamOutcome& outcome) {
    if (outcome.kept) {
        if (!outcome.failure) return std::nullopt;
        return EndedSideStream{outcome.stream, *outcome.failure};
    }
    return EndedSideStream{outcome.stream,
                           outcome.failure ? *outcome.failure + "，" + outcome.keptNothing : outcome.keptNothing};
}

}  // namespace

std::string describeEndedSideStreams(const std::vector<EndedSideStream>& ended) {
    std::string text;
    // The joiner goes only between entries, since the text is still empty for the first one; an
    // empty list gives an empty string.
    for (const EndedSideStream& one : ended) text += (text.empty() ? "" : kJoiner) + one.stream + "：" + one.reason;
    return text;
}

CompletedRecordingMeta completeRecordingMeta(const RecordingMeta& started, const ScreenCaptureEngine::Report& report,
                                             std::optional<double> duration,
                                             const std::optional<std::string>& interruptNotice,
                                             const SideStreamFigures& sideStreams, const KeptTracks& kept) {
    CompletedRecordingMeta completed{started, std::nullopt, std::nullopt};
    RecordingMeta& meta = completed.meta;
    meta.firstFramePTS = report.firstFramePTS;
    meta.duration = duration;
    meta.droppedFrames = report.droppedFrames;
    // Either source marks the recording interrupted; the report's own reason is kept over the
    // notice when both exist.
    meta.interrupted = report.interrupted || interruptNotice.has_value();
    meta.interruptReason = report.interruptReason ? report.interruptReason : interruptNotice;
    meta.cursorSeparated = true;
    // True only when the start claimed system audio and the report confirms screen.mov got the
    // track.
    const bool systemAudioRan = started.hasSystemAudio && report.hasSystemAudio;
    meta.hasSystemAudio = systemAudioRan && kept.systemAudio;
    meta.hasMicrophone = started.hasMicrophone && kept.microphone;
    meta.hasCamera = started.hasCamera && kept.camera;
    meta.micFirstSamplePTS = meta.hasMicrophone ? sideStreams.micFirstSamplePTS : std::nullopt;
    meta.cameraFirstFramePTS = meta.hasCamera ? sideStreams.cameraFirstFramePTS : std::nullopt;
    meta.cameraFirstLitPTS = meta.hasCamera ? sideStreams.cameraFirstLitPTS : std::nullopt;

    std::vector<SideStreamOutcome> ran;
    if (systemAudioRan)
        ran.push_back(
            {kSystemAudioStream, report.systemAudioFailure, kept.systemAudio || !kept.picture, "没有录下任何声音"});
    if (started.hasMicrophone)
        ran.push_back({kMicrophoneStream, sideStreams.micFailure, kept.microphone, "没有录下任何声音"});
    if (started.hasCamera) ran.push_back({kCameraStream, sideStreams.cameraFailure, kept.camera, "没有录下任何画面"});
    std::vector<EndedSideStream> failures;
    bool partlyKept = false;  // a stream that failed kept some of its part
    for (const SideStreamOutcome& outcome : ran)
        if (const std::optional<EndedSideStream> failure = failureOf(outcome)) {
            failures.push_back(*failure);
            // Set when any failing stream still kept some data; it picks between the two
            // picture-saved warnings.
            partlyKept = partlyKept || outcome.kept;
        }
    std::optional<std::string> failed;
    if (!failures.empty()) {
        failed = describeEndedSideStreams(failures);
        meta.interrupted = true;
        // Appended after any reason already there, joined with kJoiner, so the screen's own reason
        // stays first.
        meta.interruptReason = meta.interruptReason ? *meta.interruptReason + kJoiner + *failed : *failed;
        completed.sideStreamFailures = failed;
    }

    const std::string before = failed ? *failed + "。" : "";
    // A lost picture takes this branch even when no side stream failed; the failure text, when
    // present, leads the sentence.
    if (!kept.picture)  // every reader refuses a recording without a picture
        completed.warning = before + "画面没有保存下来，这段录制打不开。";
    else if (failed)
        completed.warning =
            before + (partlyKept ? "画面已保存，但这部分素材不完整。" : "画面已保存，但这部分素材没有保存下来。");
    return completed;
}

RecordingMeta provisionalRecordingMeta(const RecordingMeta& started, std::optional<double> firstFramePTS,
                                       const SideStreamFigures& sideStreams) {
    RecordingMeta meta = started;
    meta.firstFramePTS = firstFramePTS;
    meta.micFirstSamplePTS = started.hasMicrophone ? sideStreams.micFirstSamplePTS : std::nullopt;
    meta.cameraFirstFramePTS = started.hasCamera ? sideStreams.cameraFirstFramePTS : std::nullopt;
    meta.cameraFirstLitPTS = started.hasCamera ? sideStreams.cameraFirstLitPTS : std::nullopt;
    // Cleared so readers take the playable length of screen.mov, not a figure from the start's
    // record.
    meta.duration.reset();
    meta.interrupted = true;
    meta.interruptReason = kUnfinishedRecordingReason;
    return meta;
}

}  // namespace tavix
