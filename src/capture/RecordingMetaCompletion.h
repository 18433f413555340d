// What a stopped recording adds to the metadata made at its start: the screen capture's report, the
// duration, the interruption, what the side streams (system audio, microphone, camera) say after their
// stop and what their files hold; and what the recording page says of it. And what meta.json holds while the
// recording runs, in case the process dies before the stop.
// Thread: any. Pure function.
#pragma once

#include "capture/KeptTracks.h"
#include "capture/ScreenCaptureEngine.h"
#include "model/RecordingMeta.h"

#include <optional>
#include <string>
#include <vector>

namespace tavix {

// What the microphone and camera recorders hold after their stop (while recording: their first times
// as far as known).
struct SideStreamFigures {
    std::optional<double> micFirstSamplePTS;
    std::optional<std::string> micFailure;
    std::optional<double> cameraFirstFramePTS;
    std::optional<double> cameraFirstLitPTS;
    std::optional<std::string> cameraFailure;
};

// A side stream that ended before the recording did: its name as the user reads it and why.
struct EndedSideStream {
    std::string stream;  // kSystemAudioStream, kMicrophoneStream or kCameraStream
    std::string reason;
    bool operator==(const EndedSideStream&) const = default;
};
inline constexpr const char* kSystemAudioStream = "系统声音";
inline constexpr const char* kMicrophoneStream = "麦克风";
inline constexpr const char* kCameraStream = "摄像头";

// "系统声音：…；麦克风：…": each stream's name and reason, in the given order.
std::string describeEndedSideStreams(const std::vector<EndedSideStream>& ended);

struct CompletedRecordingMeta {
    RecordingMeta meta;
    // "系统声音：…", "麦克风：…" and "摄像头：…" joined with "；", when a side stream failed while recording or its
    // file kept nothing.
    std::optional<std::string> sideStreamFailures;
    // For the recording page, when the package lacks something: the side streams' failures and whether the
    // picture was saved ("画面已保存，…" only when it was).
    std::optional<std::string> warning;
};

// The recorders' figures count only for the streams that started for this recording (hasSystemAudio,
// hasMicrophone, hasCamera of `started`): a recorder keeps the figures of an earlier recording. A side-stream
// failure marks the recording interrupted and is appended to its reason. hasSystemAudio stays only when
// screen.mov got its system-audio track (the report says so). A side stream whose file kept nothing (`kept`) is
// not claimed (its has-flag false, its first times absent) and is named with the failures, "没有录下任何声音"
// or "没有录下任何画面" after its reason; the system audio is named so only where the picture was kept (else the
// whole screen.mov is what was lost).
CompletedRecordingMeta completeRecordingMeta(const RecordingMeta& started, const ScreenCaptureEngine::Report& report,
                                             std::optional<double> duration,
                                             const std::optional<std::string>& interruptNotice,
                                             const SideStreamFigures& sideStreams, const KeptTracks& kept = {});

// The reason a recording whose process died keeps in meta.json.
inline constexpr const char* kUnfinishedRecordingReason = "录制未正常结束：程序在录制途中退出";

// The record written while recording: the start's metadata, the first frame's time and the side streams'
// first times when known (as completeRecordingMeta counts them: only of the streams that started; their
// failures are the stop's to tell), no duration (readers take the playable length of screen.mov), marked
// interrupted with kUnfinishedRecordingReason until the stop replaces it.
RecordingMeta provisionalRecordingMeta(const RecordingMeta& started, std::optional<double> firstFramePTS,
                                       const SideStreamFigures& sideStreams = {});

}  // namespace tavix
