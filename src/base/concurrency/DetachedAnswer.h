// A question asked on a thread of its own, whose answer the asker waits for only up to a deadline:
// for system probes that usually answer at once but could hang (an X server that stopped answering),
// so that the asker never hangs with them.
// Thread: created and waited on by one thread; the call runs on a detached thread that outlives the
// object when it has not answered by then (it must own what it uses).
#pragma once

#include "base/concurrency/HostClock.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tavix {

template <class T>
class DetachedAnswer {
public:
    explicit DetachedAnswer(std::function<T()> call) : state_(std::make_shared<State>()) {
        std::thread([state = state_, call = std::move(call)] {
            T answer = call();
            std::lock_guard lock(state->mutex);
            state->answer = std::move(answer);
            state->answered.notify_all();
        }).detach();
    }

    // The answer, or nothing when it has not come by the host-clock time `deadline`.
    std::optional<T> waitUntil(double deadline) {
        std::unique_lock lock(state_->mutex);
        while (!state_->answer) {
            const double left = deadline - hostNow();
            if (left <= 0) break;
            state_->answered.wait_for(lock, std::chrono::duration<double>(left));
        }
        return state_->answer;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable answered;
        std::optional<T> answer;
    };
    std::shared_ptr<State> state_;
};

}  // namespace tavix
