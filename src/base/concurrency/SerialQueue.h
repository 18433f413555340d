// A worker thread that runs tasks one at a time, in the order they were posted.
// Thread: any thread may post; tasks and timer ticks run on the queue's own thread.
// Owns: the worker thread; the destructor runs the tasks already posted, then joins.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace tavix {

class SerialQueue {
public:
    explicit SerialQueue(std::string label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return label_; }

    void async(std::function<void()> task);
    // Runs the task on the queue and waits for it. Called from the queue itself, it runs inline.
    void sync(const std::function<void()>& task);
    bool isCurrent() const;

    // A repeating timer on the queue: the first tick after intervalSeconds, then every interval on
    // absolute deadlines (a late tick does not shift the next ones). Ticks may run up to
    // leewaySeconds late. One timer per queue; starting another replaces it.
    void startTimer(double intervalSeconds, double leewaySeconds, std::function<void()> tick);
    void stopTimer();

private:
    void run();

    const std::string label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::function<void()> tick_;
    double interval_ = 0;
    double nextDeadline_ = 0;
    uint64_t timerGeneration_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace tavix
