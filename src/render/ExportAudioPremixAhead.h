// The export's audio pre-mix made while the video pass runs: on a thread of its own, the pre-mix the
// audio stage would make for a video of the planned length (premixAudio), so that the stage, when the
// video came out at that length, only remuxes instead of mixing after the video.
//
// Thread: made, taken from and dropped on the export's thread; the mix runs on the object's own thread,
// which take() and the destructor join. job.cancelled is also asked on that thread.
// Owns: the thread, and the pre-mix's ".tavix-audio-" temporary until take() hands it on. Dropped without
// take() (the video pass failed or was cancelled), it stops the mix within one block of sound, waits for
// the thread and removes the file.
#pragma once

#include "render/ExportAudioStage.h"

#include <optional>
#include <thread>

namespace tavix {

class AudioPremixAhead {
public:
    // Starts the mix; job must stay valid (its project and cancelled) until take() or the destructor.
    AudioPremixAhead(ExportAudioJob job, double plannedVideoSeconds);
    AudioPremixAhead(const AudioPremixAhead&) = delete;
    AudioPremixAhead& operator=(const AudioPremixAhead&) = delete;
    ~AudioPremixAhead() = default;  // the thread is asked to stop, then joined

    // Waits for the mix to end and gives what premixAudio gave (call once).
    std::optional<PremixedAudio> take();

private:
    std::optional<PremixedAudio> result_;  // written by the thread, read after it was joined
    std::jthread thread_;                  // declared last: gone first, while result_ still exists
};

}  // namespace tavix
