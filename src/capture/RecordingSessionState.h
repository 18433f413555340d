// The states of a recording session and the pulse of its last zoom mark. Value types.
#pragma once

#include "model/RecordedEvent.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace tavix {

class RecordingSessionState {
public:
    enum class Case { idle, preparing, recording, finishing, finished, failed };

    static RecordingSessionState idle() { return RecordingSessionState(Case::idle); }
    static RecordingSessionState preparing() { return RecordingSessionState(Case::preparing); }
    static RecordingSessionState recording() { return RecordingSessionState(Case::recording); }
    static RecordingSessionState finishing() { return RecordingSessionState(Case::finishing); }
    // The package is complete.
    static RecordingSessionState finished(std::filesystem::path package);
    // Start or finish failed; the message is the user's.
    static RecordingSessionState failed(std::string message);

    Case kind() const { return kind_; }
    // finished's package; empty for the other cases.
    const std::filesystem::path& package() const { return package_; }
    // failed's message; empty for the other cases.
    const std::string& message() const { return message_; }

    // For logs and test failures: the case name, failed("message"), finished(path).
    std::string debugText() const;

    // Same case, and for finished and failed the same package or message.
    bool operator==(const RecordingSessionState&) const = default;

private:
    explicit RecordingSessionState(Case kind) : kind_(kind) {}
    Case kind_;
    std::filesystem::path package_;
    std::string message_;
};

// The last zoom mark of a recording: seq is 1 for its first mark and counts up by one.
struct RecordingMarkPulse {
    RecordedEvent::Kind kind = RecordedEvent::Kind::zoomIn;  // zoomIn or zoomOut
    int64_t seq = 0;
    bool operator==(const RecordingMarkPulse&) const = default;
};

}  // namespace tavix
