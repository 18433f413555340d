/*
 * Turns the shared sound server connection's answers into a SoundAccess. The server is reachable
 * once it lists its sources, and a microphone is any source that is not a monitor. System audio
 * needs a default sink that names a monitor.
 */
#include "platform/audio/SoundProbe.h"

#include "base/log/Log.h"
#include "platform/audio/PulseConnection.h"

#include <algorithm>

namespace tavix::audio {

SoundAccess probeSoundAccess() {
    SoundAccess access;
    auto connection = PulseConnection::shared();
    if (!connection) return access;  // logged by shared()
    auto sources = (*connection)->sources();
    // A failed listing leaves every flag false, serverReachable included.
    if (!sources) {
        TAVIX_LOG("permissions", notice, "the sound server did not list its sources: %s",
                  sources.error().message.c_str());
        return access;
    }
    access.serverReachable = true;
    access.microphone =
        std::any_of(sources->begin(), sources->end(), [](const PulseConnection::Source& s) { return !s.isMonitor; });
    if (!access.microphone)
        TAVIX_LOG("permissions", notice, "no microphone: the sound server has only monitor sources");
    // Each failure on the way to the default sink's monitor is logged with its reason and only
    // leaves systemAudio false; the microphone answer stands either way.
    if (auto defaults = (*connection)->defaults(); !defaults) {
        TAVIX_LOG("permissions", notice, "no system audio: %s", defaults.error().message.c_str());
    } else if (defaults->sinkName.empty()) {
        TAVIX_LOG("permissions", notice, "no system audio: the sound server has no default sink");
    } else if (auto monitor = (*connection)->monitorOf(defaults->sinkName); !monitor) {
        TAVIX_LOG("permissions", notice, "no system audio: %s", monitor.error().message.c_str());
    } else {
        access.systemAudio = true;
    }
    return access;
}

}  // namespace tavix::audio
