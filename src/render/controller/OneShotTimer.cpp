/*
 * Implements OneShotTimer on a single-shot, precise QTimer and keeps the pending callback beside
 * it. The timeout handler moves the callback out before calling it, and stop drops it. A timer
 * that is stopped or restarted therefore never runs the callback it held before.
 */
#include "render/controller/OneShotTimer.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tavix {
namespace {

class QtOneShotTimer final : public OneShotTimer {
public:
    QtOneShotTimer() {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // Taken out first: the callback may start the timer again.
            std::function<void()> fired = std::move(fired_);
            // Cleared explicitly, because a moved-from std::function is left in an unspecified
            // state.
            fired_ = nullptr;
            if (fired) fired();
        });
    }

    void start(double seconds, std::function<void()> fired) override {
        fired_ = std::move(fired);
        // Negative waits become 0, and seconds round to the nearest millisecond: 0.0126 s starts a
        // 13 ms timer.
        timer_.start(static_cast<int>(std::lround(std::max(0.0, seconds) * 1000)));
    }
    void stop() override {
        timer_.stop();
        fired_ = nullptr;
    }
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> fired_;
};

}  // namespace

std::unique_ptr<OneShotTimer> makeQtOneShotTimer() { return std::make_unique<QtOneShotTimer>(); }

}  // namespace tavix
