// What the recording session needs of the microphone recorder (mic.m4a): start it for a recording,
// stop it, and read after the stop the time of its first sample and the failure of its writer.
// Thread: start and stop from one thread at a time (the session's worker), never concurrently; the
// getters after stop returned.
#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tavix {

class SessionMicrophone {
public:
    virtual ~SessionMicrophone() = default;
    // The error is the user-facing description.
    virtual std::expected<void, std::string> start(const std::filesystem::path& url) = 0;
    // Fine without a start.
    virtual void stop() = 0;
    virtual std::optional<double> firstSamplePTS() const = 0;
    virtual std::optional<std::string> failure() const = 0;
};

// The microphone recorder of this build.
std::unique_ptr<SessionMicrophone> makeSessionMicrophone();

}  // namespace tavix
