// What the sound server offers for recording right now: what stands for the microphone permission of
// other desktops, and whether system audio has anything to record from.
// Thread: any. Uses the shared PulseAudio connection (made for the question when none is live, and
// dropped again when nobody else holds it); waits at most the connection's own timeouts.
#pragma once

namespace tavix::audio {

struct SoundAccess {
    bool serverReachable = false;  // the sound server accepted a connection and answered
    bool microphone = false;       // it has a source that is not a monitor (the sound a sink plays is no microphone)
    bool systemAudio = false;      // its default sink has a monitor to record what it plays

    bool operator==(const SoundAccess&) const = default;
};

SoundAccess probeSoundAccess();

}  // namespace tavix::audio
