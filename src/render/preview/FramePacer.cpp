/*
 * Each beat of a single-shot precise timer begins one frame and arms the next deadline. A beat
 * that lands while the last frame is still undrawn only marks the pacer late, and frameDrawn then
 * restarts the timer at zero delay.
 */
#include "render/preview/FramePacer.h"

namespace tavix {

FramePacer::FramePacer(std::function<void()> beginFrame, QObject* parent)
    : QObject(parent), beginFrame_(std::move(beginFrame)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &FramePacer::onTimeout);
}

void FramePacer::start() {
    if (running_) return;
    running_ = true;
    awaitingDraw_ = false;
    late_ = false;
    nextDeadline_ = Clock::now();
    timer_.start(0);
}

void FramePacer::stop() {
    running_ = false;
    awaitingDraw_ = false;
    late_ = false;
    timer_.stop();
}

void FramePacer::frameDrawn() {
    if (!running_) return;
    awaitingDraw_ = false;
    if (late_) {
        late_ = false;
        timer_.start(0);  // after the drawing call has returned
    }
}

void FramePacer::onTimeout() {
    if (!running_) return;
    if (awaitingDraw_) {
        late_ = true;  // frameDrawn begins the next one
        return;
    }
    awaitingDraw_ = true;
    // The next deadline is armed before beginFrame runs, so that frame's own work does not push
    // the next deadline back.
    armForNextDeadline();
    beginFrame_();
}

void FramePacer::armForNextDeadline() {
    const Clock::time_point now = Clock::now();
    nextDeadline_ += kFrameInterval;
    // Example: the timer fires 40 ms late, so the next deadline becomes now + 16.67 ms rather than
    // one that has already passed.
    if (nextDeadline_ < now) nextDeadline_ = now + kFrameInterval;
    // Rounded up: the timer never fires before the deadline, whose times stay exact.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextDeadline_ - now);
    timer_.start(static_cast<int>(wait.count()));
}

}  // namespace tavix
