// Tells a single click from a double click, as the pointer handlers of Qt Quick 6.4 do not: a first click's
// action waits for the double-click interval and is dropped when a second click comes within it, so a
// double click runs only its own action.
// Thread: the thread that made it, where its timer fires and the actions run.
// Owns: its timer.
#pragma once

#include "render/controller/OneShotTimer.h"

#include <functional>
#include <memory>

namespace tavix::timeline {

class ClickResolver {
public:
    ClickResolver(std::unique_ptr<OneShotTimer> timer, double doubleClickInterval);

    // `count` is the click's place in a run of clicks (1 for a first click, 2 for the second within the
    // interval, ...). A first click runs a single action still waiting at once, then waits with its own;
    // a second one drops the waiting action and runs `onDouble`; later ones do nothing.
    void click(int count, std::function<void()> single, std::function<void()> onDouble);
    bool isWaiting() const { return timer_->isActive(); }

private:
    void runWaiting();

    std::unique_ptr<OneShotTimer> timer_;
    double interval_;
    std::function<void()> waiting_;
};

}  // namespace tavix::timeline
