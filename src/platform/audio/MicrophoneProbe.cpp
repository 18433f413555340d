/*
 * Answers the microphone question by listing the sound server's sources and looking for one that
 * is not a monitor; each reason for a negative answer is logged under "permissions".
 */
#include "platform/audio/MicrophoneProbe.h"

#include "base/log/Log.h"
#include "platform/audio/PulseConnection.h"

#include <algorithm>

namespace tavix::audio {

bool hasReachableMicrophone() {
    auto connection = PulseConnection::shared();
    if (!connection) return false;  // logged by shared()
    auto sources = (*connection)->sources();
    if (!sources) {
        TAVIX_LOG("permissions", notice, "no microphone: %s", sources.error().message.c_str());
        return false;
    }
    // An empty source list also gives false.
    const bool found =
        std::any_of(sources->begin(), sources->end(), [](const PulseConnection::Source& s) { return !s.isMonitor; });
    if (!found) TAVIX_LOG("permissions", notice, "no microphone: the sound server has only monitor sources");
    return found;
}

}  // namespace tavix::audio
