/*
 * Tells item time for a player according to its mode. Stopped returns last_; sound adds the
 * seconds heard to the start time; steady uses the host clock instead; following takes a leader's
 * time plus an offset. Every reading is floored at last_, so time never goes back. start, follow
 * and set each stop first, which records where the clock stood and corks any running sound.
 */
#include "render/player/PlayerClock.h"

#include "base/concurrency/HostClock.h"
#include "render/player/PlayerAudio.h"

#include <algorithm>

namespace tavix {

double PlayerClock::now() {
    std::lock_guard lock(mutex_);
    return nowLocked();
}

double PlayerClock::nowLocked() {
    double time = last_;
    switch (mode_) {
        case Mode::stopped:
            return last_;
        case Mode::sound:
            if (std::optional<double> heard = audio_->heardSeconds()) {
                // Until the sound heard passes the pre-roll, the time holds at startItem_; after
                // that it advances one-for-one with the sound heard.
                time = startItem_ + std::max(0.0, *heard - kPreRollSeconds);
                break;
            }
            // The sound failed: the host clock takes over from the time told last.
            mode_ = Mode::steady;
            // startHost_ is set back by the pre-roll, so the steady formula resumes at last_ at
            // once instead of holding for another pre-roll.
            startItem_ = last_;
            startHost_ = hostNow() - kPreRollSeconds;
            [[fallthrough]];
        case Mode::steady:
            time = startItem_ + std::max(0.0, hostNow() - startHost_ - kPreRollSeconds);
            break;
        case Mode::following:
            // A leader that no longer exists leaves the time at last_.
            if (auto leader = leader_.lock()) time = std::max(0.0, leader->now() + offset_);
            break;
    }
    // A reading lower than one told before is not passed on.
    last_ = std::max(last_, time);
    return last_;
}

void PlayerClock::start(double itemSeconds) {
    std::lock_guard lock(mutex_);
    // Stopping first corks a running sound and drops any leader.
    stopLocked();
    startItem_ = itemSeconds;
    last_ = itemSeconds;
    startHost_ = hostNow();
    if (audio_) {
        audio_->start(itemSeconds, kPreRollSeconds);
        mode_ = Mode::sound;
    } else {
        mode_ = Mode::steady;
    }
}

void PlayerClock::follow(std::weak_ptr<PlayerClock> leader, double offset) {
    std::lock_guard lock(mutex_);
    stopLocked();
    leader_ = std::move(leader);
    offset_ = offset;
    mode_ = Mode::following;
    if (auto live = leader_.lock()) last_ = std::max(0.0, live->now() + offset_);
}

void PlayerClock::stop() {
    std::lock_guard lock(mutex_);
    stopLocked();
}

void PlayerClock::stopLocked() {
    if (mode_ == Mode::stopped) return;
    if (mode_ == Mode::sound) audio_->stop();  // corked first: the time read next is where it stopped
    // nowLocked may switch a failed sound to steady here; that is overwritten by stopped just
    // below.
    last_ = nowLocked();
    mode_ = Mode::stopped;
    leader_.reset();
}

void PlayerClock::set(double itemSeconds) {
    std::lock_guard lock(mutex_);
    stopLocked();
    // This overwrites the floor too, so set can move time back.
    last_ = itemSeconds;
}

void PlayerClock::detachAudio() {
    std::lock_guard lock(mutex_);
    if (mode_ == Mode::sound) {
        const double time = nowLocked();
        mode_ = Mode::steady;
        startItem_ = time;
        // The clock continues from time without waiting out a second pre-roll.
        startHost_ = hostNow() - kPreRollSeconds;
    }
    // audio_ is cleared after the switch, so no later mode reads the dropped sound.
    audio_ = nullptr;
}

}  // namespace tavix
