// The preview's frame clock on a real event loop: frames never come faster than 60 a second, never while
// the last one waits for its draw, and one drawn late lets the next begin at once.
#include "render/preview/FramePacer.h"
#include "support/CoreApplication.h"
#include "support/EventLoopWaits.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace tavix {
namespace {

// Only a broken clock misses this; a loaded machine is late by milliseconds.
constexpr int kTimeoutMs = 10000;

bool runUntil(const std::function<bool()>& condition, int timeoutMs = kTimeoutMs) {
    return testing::processEventsUntil(condition, timeoutMs);
}

class FramePacerTest : public ::testing::Test {
protected:
    FramePacerTest() { testing::coreApplication(); }

    int begun = 0;
    FramePacer pacer{[this] { ++begun; }};
};

TEST_F(FramePacerTest, FramesDrawnAtOnceComeNoFasterThanSixtyASecond) {
    constexpr int kFrames = 20;
    int drawnAt = 0;
    FramePacer drawing([&] {
        ++drawnAt;
        QMetaObject::invokeMethod(
            &pacer, [&] { drawing.frameDrawn(); }, Qt::QueuedConnection);
    });
    QElapsedTimer elapsed;
    drawing.start();
    ASSERT_TRUE(runUntil([&] { return drawnAt >= 1; }));
    elapsed.start();
    ASSERT_TRUE(runUntil([&] { return drawnAt >= 1 + kFrames; }));
    // Timers never fire before their deadline, and the deadlines are exact: however busy the machine, the
    // frames take at least this long.
    const auto least = std::chrono::duration_cast<std::chrono::milliseconds>(FramePacer::kFrameInterval * kFrames);
    EXPECT_GE(elapsed.elapsed(), least.count() - 1);
}

TEST_F(FramePacerTest, NoFrameBeginsWhileTheLastWaitsForItsDraw) {
    pacer.start();
    ASSERT_TRUE(runUntil([&] { return begun == 1; }));
    testing::processEventsFor(100);  // six deadlines pass
    EXPECT_EQ(begun, 1);

    // Drawn late: the next begins at once, after the drawing call has returned.
    pacer.frameDrawn();
    EXPECT_EQ(begun, 1);
    ASSERT_TRUE(runUntil([&] { return begun == 2; }));
}

TEST_F(FramePacerTest, StoppedNoFrameBeginsAndAFrameNeverDrawnIsForgotten) {
    pacer.start();
    ASSERT_TRUE(runUntil([&] { return begun == 1; }));
    pacer.stop();
    EXPECT_FALSE(pacer.isRunning());
    pacer.frameDrawn();
    testing::processEventsFor(60);
    EXPECT_EQ(begun, 1);

    // Its frame was never drawn, yet a new start begins one at once.
    pacer.start();
    pacer.start();  // already running: nothing more
    ASSERT_TRUE(runUntil([&] { return begun == 2; }));
    testing::processEventsFor(60);
    EXPECT_EQ(begun, 2);
}

}  // namespace
}  // namespace tavix
