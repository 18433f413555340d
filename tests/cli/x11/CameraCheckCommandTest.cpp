/*
 * Runs the camera check command and, when /dev has no entry starting with "video", expects exit
 * code 0, access reported as granted and a device list of zero.
 */
#include "cli/support/RunTavix.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tavix::cli {
namespace {

bool hasVideoNodes() {
    std::error_code error;
    // An unreadable /dev ends the scan as if no node existed, so the test runs instead of
    // skipping.
    for (std::filesystem::directory_iterator it("/dev", error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().starts_with("video")) return true;
    return false;
}

TEST(CameraCheckCommandTest, WithoutCamerasAccessIsGrantedAndTheListIsEmpty) {
    if (hasVideoNodes()) GTEST_SKIP() << "this machine has video nodes";
    const auto run = testing::runTavix({"--camera-check"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "摄像头权限：已授权\n可用设备 0 个：\n");
}

}  // namespace
}  // namespace tavix::cli
