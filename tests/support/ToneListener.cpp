/*
 * Keeps the latest mono samples of a sound-server source in recent_ and polls them for a tone. The
 * record callback runs on the connection's thread and appends under mutex_. waitForTone copies the
 * newest tenth of a second under the same lock and measures it outside the lock, every 10 ms until
 * its deadline.
 */
#include "support/ToneListener.h"

#include "support/SoundFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tavix::testing {
namespace {

// The window that waitForTone measures: a tenth of a second of frames.
constexpr int kRecentFrames = audio::RecordStream::kSampleRate / 10;

}  // namespace

ToneListener::ToneListener(const std::string& source) {
    auto connection = audio::PulseConnection::shared();
    if (!connection) {
        ADD_FAILURE() << connection.error().message;
        return;
    }
    auto opened =
        audio::RecordStream::open(*connection, source, 1, "test listener", [this](audio::RecordStream::Block block) {
            std::lock_guard lock(mutex_);
            recent_.insert(recent_.end(), block.interleaved.begin(), block.interleaved.end());
            // The buffer is trimmed only once it exceeds two windows, and then back to the newest
            // window; this keeps erases rare while at least one window stays after each trim.
            if (recent_.size() > size_t(2 * kRecentFrames))
                recent_.erase(recent_.begin(), recent_.end() - kRecentFrames);
        });
    // On failure stream_ stays null, so listening() is false and waitForTone returns false at
    // once.
    if (!opened || !(*opened)->start()) {
        ADD_FAILURE() << "cannot listen to " << source << ": " << (opened ? "start failed" : opened.error().message);
        return;
    }
    stream_ = std::move(*opened);
}

bool ToneListener::waitForTone(double hz, double amplitude, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (stream_ && std::chrono::steady_clock::now() < deadline) {
        media::StereoSamples heard;
        {
            std::lock_guard lock(mutex_);
            if (recent_.size() >= size_t(kRecentFrames))
                heard.left.assign(recent_.end() - kRecentFrames, recent_.end());
        }
        if (!heard.left.empty() && toneAmplitude(heard, hz, 0, 0.1) > amplitude) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string ToneListener::systemSoundSource() {
    auto connection = audio::PulseConnection::shared();
    if (!connection) return {};
    auto defaults = (*connection)->defaults();
    if (!defaults) return {};
    // An empty string stands for no connection, no defaults, or no monitor of the default sink.
    return (*connection)->monitorOf(defaults->sinkName).value_or(std::string());
}

std::string ToneListener::microphoneSource() {
    auto connection = audio::PulseConnection::shared();
    if (!connection) return {};
    auto defaults = (*connection)->defaults();
    return defaults ? defaults->sourceName : std::string();
}

}  // namespace tavix::testing
