/*
 * Builds the session states: the two cases that carry data set their package or message on a state
 * from the private constructor, and debugText names each case for logs, adding the path or the
 * quoted message.
 */
#include "capture/RecordingSessionState.h"

namespace tavix {

RecordingSessionState RecordingSessionState::finished(std::filesystem::path package) {
    RecordingSessionState state(Case::finished);
    state.package_ = std::move(package);
    return state;
}

RecordingSessionState RecordingSessionState::failed(std::string message) {
    RecordingSessionState state(Case::failed);
    state.message_ = std::move(message);
    return state;
}

std::string RecordingSessionState::debugText() const {
    switch (kind_) {
        case Case::idle:
            return "idle";
        case Case::preparing:
            return "preparing";
        case Case::recording:
            return "recording";
        case Case::finishing:
            return "finishing";
        case Case::finished:
            return "finished(" + package_.string() + ")";
        case Case::failed:
            return "failed(\"" + message_ + "\")";
    }
    // Reached only for a kind outside the enum's values.
    return "unknown";
}

}  // namespace tavix
