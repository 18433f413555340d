// Speakers of a test's own: a null sink made on the test environment's PulseAudio server for one test
// and made the default of the streams this process opens from then on (PULSE_SINK), so tests that
// run side by side never hear each other. What it plays, as heard at its monitor: parec records it
// into a WAV file while the test plays. Also where a tone starts and stops in such a recording
// (Goertzel in 10 ms windows, 1 ms steps): times in seconds of the recording, each where the tone's
// level crosses half of kToneAmplitude, so two tones measured alike compare well.
// Thread: the test's; the recorder runs as a child process, stopped by finish or when dropped.
#pragma once

#include "platform/media/StereoSamples.h"
#include "support/ScopedEnv.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace tavix::testing {

class PrivateSpeakers {
public:
    // A 48 kHz float stereo null sink named after this process; the server's defaults stay as they are.
    PrivateSpeakers();
    ~PrivateSpeakers();  // removes the sink; PULSE_SINK is restored
    PrivateSpeakers(const PrivateSpeakers&) = delete;
    PrivateSpeakers& operator=(const PrivateSpeakers&) = delete;

    std::string monitor() const { return name_ + ".monitor"; }

private:
    std::string name_;
    std::string module_;  // the server's index of the module that made the sink
    std::optional<ScopedEnv> defaultSink_;
};

class MonitorRecording {
public:
    // Starts recording the source into `file`; returns once parec listens.
    MonitorRecording(const std::string& source, std::filesystem::path file);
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
