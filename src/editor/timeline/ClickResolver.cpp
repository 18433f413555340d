/*
 * Holds at most one single-click action at a time in waiting_. It runs when the timer fires after
 * the interval, or early when the next first click arrives.
 */
#include "editor/timeline/ClickResolver.h"

#include <utility>

namespace tavix::timeline {

ClickResolver::ClickResolver(std::unique_ptr<OneShotTimer> timer, double doubleClickInterval)
    : timer_(std::move(timer)), interval_(doubleClickInterval) {}

void ClickResolver::click(int count, std::function<void()> single, std::function<void()> onDouble) {
    if (count == 1) {
        if (timer_->isActive()) {
            timer_->stop();
            runWaiting();
        }
        waiting_ = std::move(single);
        timer_->start(interval_, [this] { runWaiting(); });
    } else if (count == 2) {
        // The timer is stopped and waiting_ cleared before onDouble runs, so the first click's
        // action is dropped even if onDouble clicks again.
        timer_->stop();
        waiting_ = nullptr;
        if (onDouble) onDouble();
    }
}

void ClickResolver::runWaiting() {
    // Taken out first: the action may click again.
    if (auto action = std::exchange(waiting_, nullptr)) action();
}

}  // namespace tavix::timeline
