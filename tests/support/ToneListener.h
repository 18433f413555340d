// Listens to a source of the test's sound server (a sink's monitor, or the microphone) and tells whether a tone
// flows through it. A tone just started reaches a recorder only once the server plays it: an idle null sink first
// finishes the long block it is in, and a busy machine delays it further. A test that checks a recording for its
// tone waits here first, and keeps listening while it records so that the sink plays in short blocks throughout.
// Thread: the test's; the blocks arrive on the sound connection's thread and are kept under a lock.
#pragma once

#include "platform/audio/RecordStream.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tavix::testing {

class ToneListener {
public:
    // Starts listening to `source`; the test fails when it cannot.
    explicit ToneListener(const std::string& source);
    ToneListener(const ToneListener&) = delete;
    ToneListener& operator=(const ToneListener&) = delete;

    bool listening() const { return stream_ != nullptr; }
    // Waits up to `seconds` until the last tenth of a second heard carries the tone of `hz` above `amplitude`.
    bool waitForTone(double hz, double amplitude, double seconds);

    // The sources a recording with sound reads: the default sink's monitor, and the default source.
    static std::string systemSoundSource();
    static std::string microphoneSource();

private:
    std::mutex mutex_;
    std::vector<float> recent_;  // the last tenth of a second or so heard, mono
    std::unique_ptr<audio::RecordStream> stream_;
};

}  // namespace tavix::testing
