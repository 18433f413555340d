/*
 * Runs posted tasks and one optional repeating timer on a single worker thread, guarded by one
 * mutex and woken through one condition variable. The worker drains every queued task before it
 * looks at stopping or the timer, so the destructor runs everything already posted before its join
 * returns. sync is built on async and a promise, and the timer generation keeps a tick that
 * overlapped startTimer or stopTimer from moving the new schedule.
 */
#include "base/concurrency/SerialQueue.h"

#include "base/concurrency/HostClock.h"

#include <chrono>
#include <future>
#include <pthread.h>

namespace tavix {

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)) {
    worker_ = std::thread([this] { run(); });
    // Thread names hold at most 15 characters before the terminator, so a longer label is cut.
    pthread_setname_np(worker_.native_handle(), label_.substr(0, 15).c_str());
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        tick_ = nullptr;
    }
    wake_.notify_all();
    worker_.join();
}

void SerialQueue::async(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
}

void SerialQueue::sync(const std::function<void()>& task) {
    // On the worker itself the task runs inline, because waiting on its own queue would never
    // return.
    if (isCurrent()) {
        task();
        return;
    }
    std::promise<void> done;
    // Capturing by reference holds because this call does not return until the task has set the
    // promise.
    async([&] {
        task();
        done.set_value();
    });
    done.get_future().wait();
}

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == worker_.get_id(); }

void SerialQueue::startTimer(double intervalSeconds, double leewaySeconds, std::function<void()> tick) {
    (void)leewaySeconds;  // the worker wakes on the deadline itself; leeway only allows lateness
    {
        std::lock_guard lock(mutex_);
        tick_ = std::move(tick);
        interval_ = intervalSeconds;
        nextDeadline_ = hostNow() + intervalSeconds;
        ++timerGeneration_;
    }
    wake_.notify_all();
}

void SerialQueue::stopTimer() {
    {
        std::lock_guard lock(mutex_);
        tick_ = nullptr;
        ++timerGeneration_;
    }
    wake_.notify_all();
}

void SerialQueue::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!tasks_.empty()) {
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            lock.lock();
            continue;
        }
        if (stopping_) return;
        if (tick_) {
            const double now = hostNow();
            if (now >= nextDeadline_) {
                auto tick = tick_;
                const uint64_t generation = timerGeneration_;
                lock.unlock();
                tick();
                lock.lock();
                // A changed generation means the timer was restarted or stopped during the tick,
                // so the deadline set there stays as it is.
                if (generation == timerGeneration_) {
                    nextDeadline_ += interval_;
                    // After a long stall, skip the missed ticks instead of firing them in a burst.
                    if (nextDeadline_ < hostNow()) nextDeadline_ = hostNow() + interval_;
                }
                continue;
            }
            wake_.wait_for(lock, std::chrono::duration<double>(nextDeadline_ - now));
        } else {
            wake_.wait(lock);
        }
    }
}

}  // namespace tavix
