// The preview's frame clock: begins a frame 60 times a second on a precise timer (Xvfb and many X servers
// give no vertical sync to pace by), never while the frame begun last is still waiting to be drawn. The
// deadlines are absolute, every kFrameInterval from the first, so the rate holds however late in its
// millisecond the timer fires; a frame drawn after the next deadline has passed lets the next one begin at
// once, and a machine that falls behind by more than a frame starts counting again from now rather than
// catching up in a burst.
//
// Thread: main thread (the basic render loop draws there too).
// Owns: its timer. `beginFrame` is called from the timer, never from within frameDrawn.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace tavix {

class FramePacer : public QObject {
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;
    // 60 frames a second.
    static constexpr Clock::duration kFrameInterval = std::chrono::nanoseconds(16'666'667);

    explicit FramePacer(std::function<void()> beginFrame, QObject* parent = nullptr);

    // The first frame begins as soon as the event loop runs; starting a running pacer does nothing.
    void start();
    // No frame begins until the next start; a frame begun and never drawn is forgotten.
    void stop();
    bool isRunning() const { return running_; }

    // The frame begun last has been drawn.
    void frameDrawn();

private:
    void onTimeout();
    void armForNextDeadline();

    std::function<void()> beginFrame_;
    QTimer timer_;
    Clock::time_point nextDeadline_;
    bool running_ = false;
    bool awaitingDraw_ = false;  // a frame has begun and is not drawn yet
    bool late_ = false;          // its deadline passed while awaitingDraw_
};

}  // namespace tavix
