/*
 * Runs numbered parts on a fixed pool of threads plus the caller. run publishes the part function
 * and count under the mutex, bumps the generation and wakes the workers; every thread then claims
 * indices from one atomic counter until they run out, and run returns only once each worker has
 * reported back.
 */
#include "render/PlacementWorkers.h"

namespace tavix {

PlacementWorkers::PlacementWorkers(int threads) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { serve(); });
}

PlacementWorkers::~PlacementWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void PlacementWorkers::run(int parts, const std::function<void(int part)>& part) {
    if (parts <= 0) return;
    // With no workers or a single part, waking threads gains nothing, so the parts run here in
    // order.
    if (threads_.empty() || parts == 1) {
        for (int i = 0; i < parts; ++i) part(i);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        part_ = &part;
        parts_ = parts;
        nextPart_.store(0, std::memory_order_relaxed);
        // Every worker must count down, not just those that find a part, so none still reads part_
        // once run returns.
        busyWorkers_ = static_cast<int>(threads_.size());
        ++generation_;
    }
    wake_.notify_all();
    takeParts();
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return busyWorkers_ == 0; });
    part_ = nullptr;
}

void PlacementWorkers::takeParts() {
    // fetch_add hands each index to one thread only; a thread leaves after its first claim past
    // parts_.
    for (int i = nextPart_.fetch_add(1, std::memory_order_relaxed); i < parts_;
         i = nextPart_.fetch_add(1, std::memory_order_relaxed))
        (*part_)(i);
}

void PlacementWorkers::serve() {
    uint64_t served = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // The generation tells a new run from one already served; part_ and parts_ were
            // written under this mutex before the bump, so they are seen here.
            wake_.wait(lock, [&] { return stopping_ || generation_ != served; });
            if (stopping_) return;
            served = generation_;
        }
        takeParts();
        std::lock_guard lock(mutex_);
        if (--busyWorkers_ == 0) finished_.notify_one();
    }
}

void runParts(PlacementWorkers* workers, int parts, const std::function<void(int part)>& part) {
    if (workers) {
        workers->run(parts, part);
    } else {
        for (int i = 0; i < parts; ++i) part(i);
    }
}

}  // namespace tavix
