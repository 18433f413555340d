// A player's item time. Stopped, it stands where it was put. Running, it is the start time plus what
// has been heard of the player's sound since the start (the audio stream's clock), or plus the
// steady host clock when the player has no sound (or its sound failed); either only once the
// pre-roll has passed, so everything that plays along starts together. A follower's clock is its
// leader's time plus an offset, never below 0. A running clock never goes back.
// Thread: any; the clock locks itself. Holds the sound it reads (not owned: the player's, which
// outlives the clock's use of it, see MediaPlayer) and a weak reference to a leader.
#pragma once

#include <memory>
#include <mutex>
#include <optional>

namespace tavix {

class PlayerAudio;

class PlayerClock {
public:
    // The common start: time for the first frames and the first sound to be ready.
    static constexpr double kPreRollSeconds = 0.08;

    explicit PlayerClock(PlayerAudio* audio) : audio_(audio) {}

    double now();

    // Runs from itemSeconds after the pre-roll (restarting the sound there).
    void start(double itemSeconds);
    // Runs as the leader's time + offset (not below 0) for as long as the leader exists.
    void follow(std::weak_ptr<PlayerClock> leader, double offset);
    // Stands still where it is now (the sound stops there).
    void stop();
    // Stands at the time (the clock is stopped first).
    void set(double itemSeconds);
    // Leaves the sound for good (the player drops it): a running clock goes on with the host clock.
    void detachAudio();

private:
    enum class Mode { stopped, sound, steady, following };
    double nowLocked();
    void stopLocked();

    std::mutex mutex_;
    PlayerAudio* audio_;
    Mode mode_ = Mode::stopped;
    double startItem_ = 0;
    double startHost_ = 0;
    double last_ = 0;  // the time told last: stopped, the time; running, the floor
    std::weak_ptr<PlayerClock> leader_;
    double offset_ = 0;
};

}  // namespace tavix
