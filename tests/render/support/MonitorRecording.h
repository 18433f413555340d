// What the test environment's speakers play, as heard at the default sink's monitor: parec records
// it into a WAV file while the test plays. Also where a tone starts and stops in such a recording
// (Goertzel in 10 ms windows, 1 ms steps): times in seconds of the recording, each where the tone's
// level crosses half of kToneAmplitude, so two tones measured alike compare well.
// Thread: the test's; the recorder runs as a child process, stopped by finish or when dropped.
#pragma once

#include "platform/media/StereoSamples.h"

#include <filesystem>
#include <sys/types.h>

namespace tavix::testing {

class MonitorRecording {
public:
    // Starts recording into `file`; returns once parec listens.
    explicit MonitorRecording(std::filesystem::path file);
    ~MonitorRecording();
    MonitorRecording(const MonitorRecording&) = delete;
    MonitorRecording& operator=(const MonitorRecording&) = delete;

    // Stops recording and gives what was recorded (48 kHz stereo).
    media::StereoSamples finish();

private:
    void stop();

    std::filesystem::path file_;
    pid_t recorder_ = -1;
};

// The first time at or after fromSeconds where the tone rises above (or with rising false, falls
// below) half of kToneAmplitude; -1 when it never does.
double toneCrossing(const media::StereoSamples& samples, double hz, double fromSeconds, bool rising);

}  // namespace tavix::testing
