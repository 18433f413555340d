/*
 * Wall-clock waits for media player tests. waitForTime polls the player every 2 ms until its time
 * reaches the target or kPlayerStartTimeout passes. withoutStalls repeats an attempt until one run
 * adds no sound underruns.
 */
#include "render/support/PlayerWaits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tavix::testing {
namespace {

constexpr int kAttempts = 4;

}  // namespace

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void sleepSeconds(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

bool waitForTime(const MediaPlayer& player, double seconds) {
    const double giveUp = steadySeconds() + kPlayerStartTimeout;
    while (player.currentTime() < seconds) {
        if (steadySeconds() > giveUp) return false;
        sleepSeconds(0.002);
    }
    return true;
}

bool withoutStalls(const MediaPlayer& player, const std::function<void()>& attempt) {
    for (int i = 0; i < kAttempts; ++i) {
        const uint64_t before = player.soundUnderruns();
        attempt();
        // A run counts as clean when the underrun counter is unchanged across it; at most
        // kAttempts (4) runs are tried.
        if (player.soundUnderruns() == before) return true;
    }
    ADD_FAILURE() << "the sound ran dry in every one of " << kAttempts << " runs";
    return false;
}

}  // namespace tavix::testing
