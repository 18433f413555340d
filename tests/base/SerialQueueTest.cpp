/*
 * Checks SerialQueue. Async tasks run one at a time in posting order, and sync waits behind
 * earlier tasks but runs inline when called from the queue itself. The destructor still runs tasks
 * already posted, and a repeating timer ticks on the queue until it is stopped or replaced. Tests
 * wait for outcomes with eventually rather than fixed sleeps, and an empty sync flushes everything
 * posted before it.
 */
#include "base/concurrency/SerialQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace tavix {
namespace {

// Waits (without any timing assertion) until the condition holds; false only if it never does.
template <class Condition>
bool eventually(Condition condition) {
    // Polls every 2 ms for up to 20 s and returns false only once that deadline has passed.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(SerialQueueTest, TasksRunOneAtATimeInPostingOrder) {
    SerialQueue queue("tavix.test");
    EXPECT_EQ(queue.label(), "tavix.test");
    std::vector<int> order;  // touched only on the queue
    std::atomic<int> running = 0;
    bool overlapped = false;
    for (int i = 0; i < 500; ++i) {
        queue.async([&, i] {
            // fetch_add returning nonzero means another task was still running, which is the
            // overlap that must never happen.
            if (running.fetch_add(1) != 0) overlapped = true;
            order.push_back(i);
            // Yielding now and then gives any second worker a chance to run, so an overlap would
            // actually show.
            if (i % 50 == 0) std::this_thread::yield();
            running.fetch_sub(1);
        });
        // After every 100th async, a sync appends -i-1 (for example -1 after task 0, -101 after
        // task 100); it must land right after task i, proving sync runs behind earlier asyncs. The
        // -1 offset keeps task 0's marker distinct from 0.
        if (i % 100 == 0) queue.sync([&] { order.push_back(-i - 1); });
    }
    std::vector<int> seen;
    // order is read inside the queue because only queue tasks touch it.
    queue.sync([&] { seen = order; });
    std::vector<int> expected;
    for (int i = 0; i < 500; ++i) {
        expected.push_back(i);
        if (i % 100 == 0) expected.push_back(-i - 1);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(overlapped);
}

TEST(SerialQueueTest, PostsFromManyThreadsKeepEachThreadsOrder) {
    SerialQueue queue("tavix.test");
    std::vector<std::pair<int, int>> seen;  // (thread, sequence), touched only on the queue
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&, t] {
            // Four threads post 200 tasks each; their tasks may interleave, but each thread's k
            // must arrive as 0, 1, …, 199.
            for (int k = 0; k < 200; ++k) queue.async([&, t, k] { seen.emplace_back(t, k); });
        });
    for (auto& poster : posters) poster.join();
    std::vector<int> next(4, 0);
    queue.sync([&] {
        // next[t] is the k expected from thread t; ending at 200 for every thread shows none of
        // its tasks was lost.
        for (auto [t, k] : seen) EXPECT_EQ(k, next[t]++) << "thread " << t;
    });
    EXPECT_EQ(next, std::vector<int>(4, 200));
}

TEST(SerialQueueTest, SyncFromInsideTheQueueRunsInlineInsteadOfDeadlocking) {
    SerialQueue queue("tavix.test");
    std::vector<int> order;
    bool insideIsCurrent = false;
    queue.sync([&] {
        order.push_back(1);
        // If the inner sync waited behind the outer task, it would deadlock; the order 1, 2, 3
        // shows it ran inline, in the middle of the outer task.
        queue.sync([&] {
            insideIsCurrent = queue.isCurrent();
            order.push_back(2);
        });
        order.push_back(3);
    });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(insideIsCurrent);
    EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueueTest, TheDestructorRunsWhatWasAlreadyPosted) {
    std::atomic<int> ran = 0;
    {
        SerialQueue queue("tavix.test");
        // The queue is destroyed at the end of this block with tasks possibly still pending; all
        // 100 must still run.
        for (int i = 0; i < 100; ++i) queue.async([&] { ran.fetch_add(1); });
    }
    EXPECT_EQ(ran.load(), 100);
}

TEST(SerialQueueTest, TimerTicksRepeatOnTheQueueUntilStopped) {
    SerialQueue queue("tavix.test");
    std::atomic<int> ticks = 0;
    std::atomic<bool> offQueue = false;
    queue.startTimer(0.005, 0.001, [&] {
        if (!queue.isCurrent()) offQueue = true;
        ticks.fetch_add(1);
    });
    ASSERT_TRUE(eventually([&] { return ticks.load() >= 5; })) << "the timer never ticked five times";
    queue.stopTimer();
    // stopTimer may be called while a tick is running; this flush lets that tick finish before the
    // count is sampled.
    queue.sync([] {});  // a tick already running when stopTimer was called has finished now
    const int afterStop = ticks.load();
    // Waits well past several tick periods, then flushes again; any tick after stopTimer would
    // raise the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    queue.sync([] {});
    EXPECT_EQ(ticks.load(), afterStop) << "no tick after stopTimer";
    EXPECT_FALSE(offQueue.load());
}

TEST(SerialQueueTest, TasksAndTicksInterleaveAndATimerCanStopItself) {
    SerialQueue queue("tavix.test");
    std::atomic<int> ticks = 0;
    queue.startTimer(0.001, 0.0, [&] {
        // The third tick stops the timer from inside its own tick, so exactly 3 ticks must run
        // even though 50 tasks are interleaved.
        if (ticks.fetch_add(1) + 1 == 3) queue.stopTimer();
    });
    std::atomic<int> tasks = 0;
    for (int i = 0; i < 50; ++i) queue.async([&] { tasks.fetch_add(1); });
    ASSERT_TRUE(eventually([&] { return ticks.load() >= 3 && tasks.load() == 50; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    queue.sync([] {});
    EXPECT_EQ(ticks.load(), 3);

    // Replacing the timer while the queue is busy: only the new tick runs from then on.
    std::atomic<bool> release = false;
    // Blocks the queue until release, so the old timer's deadline passes while no tick can run.
    queue.async([&] { eventually([&] { return release.load(); }); });
    std::atomic<int> oldTicks = 0, newTicks = 0;
    queue.startTimer(0.001, 0.0, [&] { oldTicks.fetch_add(1); });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the old deadline passes meanwhile
    queue.startTimer(0.001, 0.0, [&] { newTicks.fetch_add(1); });
    release = true;
    ASSERT_TRUE(eventually([&] { return newTicks.load() >= 2; }));
    // Replacing the timer before the queue frees up must discard the old tick entirely, even
    // though its deadline has already passed.
    EXPECT_EQ(oldTicks.load(), 0);
}

}  // namespace
}  // namespace tavix
