// A timer that fires once, some seconds after it was started; starting it again restarts the wait.
// The program's runs on the Qt event loop of the thread that made it (makeQtOneShotTimer); tests drive
// one by hand.
// Thread: the thread that made it; it fires there.
#pragma once

#include <functional>
#include <memory>

namespace tavix {

class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    // Calls `fired` once, `seconds` from now, unless stopped or started again before.
    virtual void start(double seconds, std::function<void()> fired) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

std::unique_ptr<OneShotTimer> makeQtOneShotTimer();

}  // namespace tavix
