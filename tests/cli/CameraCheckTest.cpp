#include "cli/CameraCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace tavix::cli {
namespace {

struct Report {
    int exitCode;
    std::string output;
};

// The camera-check of a system with this access probe and these cameras, waiting 0.2 s for each answer.
Report run(std::function<bool()> probe, std::vector<camera::CameraDevice> cameras) {
    CameraCheckSystem system;
    system.cameraAccess = std::move(probe);
    system.cameras = [cameras] { return cameras; };
    system.probeWait = 0.2;
    system.requestWait = 0.2;
    ::testing::internal::CaptureStdout();
    const int code = runCameraCheck(system);
    return {code, ::testing::internal::GetCapturedStdout()};
}

// Answers in turn, the last one again once they run out.
std::function<bool()> answers(std::vector<bool> given) {
    auto next = std::make_shared<std::atomic<size_t>>(0);
    return [given, next] { return given[std::min(next->fetch_add(1), given.size() - 1)]; };
}

TEST(CameraCheckTest, ListsTheCamerasAndAsksAgainOnlyWithoutAccess) {
    const std::vector<camera::CameraDevice> two{{"/dev/video0", "Integrated Camera", "usb"},
                                                {"/dev/video2", "vivid", "platform"}};
    const std::string list = "可用设备 2 个：\n  · Integrated Camera  [usb]\n  · vivid  [platform]\n";
    struct Case {
        const char* name;
        std::function<bool()> probe;
        std::string output;
    };
    const Case cases[] = {
        {"granted", answers({true}), "摄像头权限：已授权\n" + list},
        {"denied, then granted", answers({false, true}), "摄像头权限：已拒绝\n" + list + "\n请求授权中…\n  → 已授权\n"},
        {"denied twice", answers({false}), "摄像头权限：已拒绝\n" + list + "\n请求授权中…\n  → 被拒绝\n"},
        // A probe that does not answer in time: not known, and a request that goes unanswered prints no result.
        {"no answer",
         [] {
             std::this_thread::sleep_for(std::chrono::seconds(2));
             return true;
         },
         "摄像头权限：未询问\n" + list + "\n请求授权中…\n"},
    };
    for (const Case& c : cases) {
        const Report report = run(c.probe, two);
        EXPECT_EQ(report.exitCode, 0) << c.name;
        EXPECT_EQ(report.output, c.output) << c.name;
    }
}

}  // namespace
}  // namespace tavix::cli
