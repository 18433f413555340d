/*
 * Checks postToMain and isMainThread against a QCoreApplication event loop, and checks that
 * hostNow reads the monotonic clock in seconds.
 */
#include "base/concurrency/HostClock.h"
#include "base/concurrency/MainThread.h"
#include "base/concurrency/SerialQueue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <time.h>

#include <thread>
#include <vector>

namespace tavix {
namespace {

TEST(MainThreadTest, PostedTasksRunOnTheMainThreadInOrder) {
    int argc = 1;
    char name[] = "MainThreadTest";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    EXPECT_TRUE(isMainThread());

    std::vector<int> order;  // touched only on the main thread
    bool allOnMain = true;
    SerialQueue worker("tavix.test");
    // The tasks are posted from a SerialQueue worker, so each one crosses threads.
    worker.async([&] {
        EXPECT_FALSE(isMainThread());
        for (int i = 0; i < 20; ++i)
            postToMain([&, i] {
                allOnMain = allOnMain && isMainThread();
                order.push_back(i);
                // The last task quits the loop, so exec returns once task 19 has run; any
                // reordering would show up in order.
                if (i == 19) app.quit();
            });
    });
    // Guards against a hang: if the tasks never arrive, the test fails after 20 s instead of
    // blocking.
    QTimer::singleShot(20000, &app, [&] {
        ADD_FAILURE() << "the posted tasks never ran";
        app.quit();
    });
    app.exec();
    EXPECT_TRUE(allOnMain);
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i) expected.push_back(i);
    EXPECT_EQ(order, expected);
}

TEST(MainThreadTest, WithoutAnApplicationTheTaskIsDroppedNotRun) {
    bool ran = false;
    // No QCoreApplication exists here, so the task must be dropped, and this thread does not count
    // as the main thread.
    postToMain([&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_FALSE(isMainThread());
}

TEST(HostClockTest, IsTheMonotonicClockInSeconds) {
    timespec before{};
    clock_gettime(CLOCK_MONOTONIC, &before);
    const double now = hostNow();
    timespec after{};
    clock_gettime(CLOCK_MONOTONIC, &after);
    // hostNow is bracketed between two CLOCK_MONOTONIC readings converted to seconds (tv_sec +
    // tv_nsec × 1e-9), and a later call must not go backwards.
    EXPECT_GE(now, double(before.tv_sec) + double(before.tv_nsec) * 1e-9);
    EXPECT_LE(now, double(after.tv_sec) + double(after.tv_nsec) * 1e-9);
    EXPECT_LE(now, hostNow());
}

}  // namespace
}  // namespace tavix
