// The length of one recording: from its first frame, where the recording's timeline begins (the editor's
// and the export's time 0), or from entering the recording state while no frame has come, to the moment
// the user asked to stop (or the capture stopped by itself). The first frame usually comes before the
// recording state, while the microphone and the camera start; on a busy machine it may come after it.
// Stopping the recorders afterwards may take a while (the encoder works off what is queued); that time is
// no part of the recording.
// Thread: one thread (the session's main thread). Times are host-clock seconds from `now`.
#pragma once

#include <functional>
#include <optional>

namespace tavix {

class RecordingClock {
public:
    using Now = std::function<double()>;

    // `now`: the host clock (hostNow), or a stand-in for tests.
    explicit RecordingClock(Now now);

    // The recording state was entered; forgets an earlier recording's stop.
    void markStarted();
    // The stop was asked for; later calls keep the first time.
    void markStopRequested();
    // The recording's timeline began at `time` (its first frame): the length runs from there, earlier or
    // later than the start, though never from after the stop request.
    void timelineBeganAt(double time);

    // Seconds since the start, up to the stop request once there is one; nothing before a start.
    std::optional<double> elapsed() const;
    bool isRunning() const { return startedAt_.has_value(); }

private:
    Now now_;
    std::optional<double> startedAt_;
    std::optional<double> stopRequestedAt_;
};

}  // namespace tavix
