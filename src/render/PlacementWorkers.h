// Worker threads that run the numbered parts of one piece of work (bands of rows) together with the calling
// thread, for placePicture: the export's thread is the serial bottleneck, so a frame's work is spread.
// Thread: run from one thread at a time (the owner's); the parts run on the workers and on that thread.
// Owns: its threads, joined on destruction.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tavix {

class PlacementWorkers {
public:
    // `threads` workers besides the calling thread (0: everything runs on the caller).
    explicit PlacementWorkers(int threads);
    ~PlacementWorkers();
    PlacementWorkers(const PlacementWorkers&) = delete;
    PlacementWorkers& operator=(const PlacementWorkers&) = delete;

    // Threads that run parts, the caller's included.
    int parallelism() const { return static_cast<int>(threads_.size()) + 1; }

    // Calls part(i) for every i in 0..parts-1, each once, spread over the threads; returns when all are done.
    void run(int parts, const std::function<void(int part)>& part);

private:
    void serve();
    void takeParts();

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    uint64_t generation_ = 0;  // one more for every run
    bool stopping_ = false;
    int busyWorkers_ = 0;
    const std::function<void(int)>* part_ = nullptr;
    int parts_ = 0;
    std::atomic<int> nextPart_{0};
};

// Runs the parts on `workers`, or one after the other on this thread when there are none.
void runParts(PlacementWorkers* workers, int parts, const std::function<void(int part)>& part);

}  // namespace tavix
