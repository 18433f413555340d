// Whether a microphone can be recorded: what stands for the microphone permission of other desktops.
// Thread: any. Uses the shared PulseAudio connection (made for the question when none is live, and
// dropped again when nobody else holds it).
#pragma once

namespace tavix::audio {

// The sound server is reachable and has a source that is not a monitor (the sound a sink plays is
// no microphone).
bool hasReachableMicrophone();

}  // namespace tavix::audio
