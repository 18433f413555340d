/*
 * Tests the headless recording helpers. SmokeBox holds one outcome, a package path or a failure
 * text, and reports done once either is published. spinUntilDone turns the Qt event loop until the
 * box is done or a deadline passes. unrecordableLength names lengths outside (0, 3600] seconds.
 * movieDuration gives 0 for files it cannot read.
 */
#include "cli/HeadlessRecording.h"

#include "support/CoreApplication.h"
#include "support/ScratchFolder.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

namespace tavix::cli {
namespace {

using std::chrono::steady_clock;

TEST(HeadlessRecordingTest, TheOutcomeIsPublishedOnceAsAPackageOrAFailure) {
    SmokeBox box;
    EXPECT_FALSE(box.done());
    box.publishPackage("/lib/a.recording");
    EXPECT_TRUE(box.done());
    EXPECT_EQ(box.package(), std::filesystem::path("/lib/a.recording"));
    EXPECT_EQ(box.failure(), std::nullopt);

    SmokeBox failed;
    failed.publishFailure("启动失败：idle");
    EXPECT_TRUE(failed.done());
    EXPECT_EQ(failed.package(), std::nullopt);
    EXPECT_EQ(failed.failure(), "启动失败：idle");
}

TEST(HeadlessRecordingTest, TheWaitReturnsAtOnceWhenDoneOrPastItsDeadlineAndElseUntilDone) {
    // Qt timers and the event loop need a core application before the first wait.
    tavix::testing::coreApplication();
    SmokeBox done;
    done.publishFailure("x");
    bool turned = false;
    // A zero-delay timer serves as a probe: it fires only if one of the next two waits turns the
    // event loop.
    QTimer::singleShot(0, [&] { turned = true; });
    spinUntilDone(done, steady_clock::now() + std::chrono::hours(1));
    SmokeBox open;
    // This box is still open, but the deadline has already passed, so the wait returns without
    // spinning.
    spinUntilDone(open, steady_clock::now() - std::chrono::seconds(1));
    EXPECT_FALSE(turned) << "neither wait turned the event loop";

    // Published from the event loop while waiting: the wait ends long before its deadline.
    QTimer::singleShot(100, [&] { open.publishFailure("late"); });
    const auto before = steady_clock::now();
    spinUntilDone(open, before + std::chrono::minutes(5));
    EXPECT_TRUE(open.done());
    // The failure is published after 100 ms, so a minute leaves plenty of room and still proves
    // the wait did not run to its five-minute deadline.
    EXPECT_LT(steady_clock::now() - before, std::chrono::minutes(1));
}

TEST(HeadlessRecordingTest, LengthsThatCannotBeRecordedAreNamed) {
    // 0.1 seconds and exactly kLongestHeadlessSeconds are both accepted, so the upper bound is
    // inclusive.
    for (double seconds : {0.1, 6.0, kLongestHeadlessSeconds}) EXPECT_EQ(unrecordableLength(seconds), std::nullopt);
    const std::pair<double, const char*> lengths[] = {
        {1e308, "录制时长要大于 0 秒、最多 3600 秒（现在是 1e+308 秒），没有录制"},
        {kLongestHeadlessSeconds + 1, "录制时长要大于 0 秒、最多 3600 秒（现在是 3601 秒），没有录制"},
        {0, "录制时长要大于 0 秒、最多 3600 秒（现在是 0 秒），没有录制"},
        {-1, "录制时长要大于 0 秒、最多 3600 秒（现在是 -1 秒），没有录制"},
        {std::numeric_limits<double>::infinity(), "录制时长要大于 0 秒、最多 3600 秒（现在是 inf 秒），没有录制"},
        {std::nan(""), "录制时长要大于 0 秒、最多 3600 秒（现在是 nan 秒），没有录制"},
    };
    // Zero, negative numbers, infinity and NaN are all rejected, each with its value printed in
    // the message.
    for (const auto& [seconds, text] : lengths) EXPECT_EQ(unrecordableLength(seconds), text) << seconds;
}

TEST(HeadlessRecordingTest, AMovieThatCannotBeReadLastsNoTime) {
    const tavix::testing::ScratchFolder folder;
    // A missing file and a file that is not a movie both count as zero seconds.
    EXPECT_EQ(movieDuration(folder / "missing.mov"), 0);
    std::ofstream(folder / "junk.mov") << "not a movie";
    EXPECT_EQ(movieDuration(folder / "junk.mov"), 0);
}

}  // namespace
}  // namespace tavix::cli
