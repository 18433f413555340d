// "--diag-static-tail" run as a user runs it, on a private display: once on a still screen, once with
// a program that keeps repainting until the recording has ended; and lengths and regions it cannot record,
// refused before anything is recorded.
#include "cli/support/RecordingDiagnosticTest.h"
#include "support/X11HelperClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <fstream>
#include <regex>
#include <thread>

namespace tavix::cli {
namespace {

using tavix::testing::X11HelperClient;
using testing::hasLine;
using testing::linesOf;

class StaticTailDiagnosticTest : public testing::RecordingDiagnosticTest {};

// The value of a report line "<label><number>s".
double secondsAfter(const std::string& output, const std::string& label) {
    std::smatch match;
    if (!std::regex_search(output, match, std::regex("\n" + label + "(-?[0-9.]+)s"))) return -1;
    return std::stod(match[1]);
}

// The verdict for the printed gap: `passEnding` within 0.5 s, else the failure line. How far meta.json's
// wall-clock length runs ahead of screen.mov depends on how fast the capture starts on this machine.
void expectVerdictForTheGap(const testing::TavixRun& run, const std::string& passEnding) {
    if (secondsAfter(run.output, "  缺口          ") <= 0.5) {
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.output.ends_with(passEnding)) << run.output;
    } else {
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_TRUE(
            std::regex_search(run.output, std::regex("\n  ✗ 成片比实际录制短 [0-9.]+s —— 静态画面的尾巴没补上\n")))
            << run.output;
    }
}

TEST_F(StaticTailDiagnosticTest, AScreenStillFromTheStartIsRecordedToItsEnd) {
    // One complete frame, then only idle ones: the tail carries that single picture to the end.
    const auto run = runDiagnostic({"--diag-static-tail", "3", "--region", "0,0,640,360"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::regex_search(run.output, std::regex("\n  帧统计  写入 1   idle [1-9][0-9]*   丢 0\n")))
        << run.output;
    EXPECT_GT(secondsAfter(run.output, "  screen.mov    "), 2.5) << run.output;
    EXPECT_LE(secondsAfter(run.output, "  缺口          "), 0.5) << run.output;
    EXPECT_TRUE(run.output.ends_with("  ✓ 通过（本次末尾确实静止过，尾巴被补齐了）\n")) << run.output;
}

// The picture changes once shortly after the recording has begun and then stays still.
TEST_F(StaticTailDiagnosticTest, AScreenThatFallsStillIsRecordedToItsEndAndTheTailIsFilled) {
    const xcb_window_t window =
        helper_->createWindow(X11HelperClient::NewWindow::of({0, 360, 400, 300}, "still", "Still"));
    helper_->sync();
    std::thread changeOnce([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (packages().empty() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        X11HelperClient client(server_->display());
        client.fill(window, {0, 0, 400, 300}, 0x00ff00);
        client.sync();
    });
    // 10.9 is printed truncated towards zero.
    const auto run = runDiagnostic({"--diag-static-tail", "3", "--region", "10.9,0,640,360"});
    changeOnce.join();
    const auto lines = linesOf(run.output);
    ASSERT_GE(lines.size(), 3u) << run.output;
    EXPECT_EQ(lines[0], "=== 静态画面尾巴 ===");
    EXPECT_EQ(lines[1], "  静置录制 3.0s（期间请别动鼠标/别让屏幕有变化）");
    EXPECT_EQ(lines[2], "  范围 10,0 640×360");
    EXPECT_TRUE(std::regex_search(run.output, std::regex("\n  帧统计  写入 [1-9][0-9]*   idle [1-9][0-9]*   丢 0\n")))
        << run.output;
    EXPECT_TRUE(std::regex_search(
        run.output, std::regex("\n  最后一次画面变化 [0-9.]+   最后收到帧 [0-9.]+   静态尾巴 [0-9.]+s\n")))
        << run.output;
    // The tail carries screen.mov past the change at about 0.5 s; without it the movie would end there.
    EXPECT_GT(secondsAfter(run.output, "  screen.mov    "), 2.0) << run.output;
    // Whether a frame arrives after the change (so that the report measures a still tail) depends on when the
    // grabber sees the change; either way the tail made screen.mov as long as the recording.
    if (run.output.ends_with("没测到静态尾巴。补帧逻辑本身由 StaticTailTests 覆盖。\n"))
        EXPECT_EQ(run.exitCode, 0) << run.output;
    else
        expectVerdictForTheGap(run, "  ✓ 通过（本次末尾确实静止过，尾巴被补齐了）\n");
    ASSERT_EQ(packages().size(), 1u);
    EXPECT_TRUE(hasLine(lines, "  包：" + packages().front().filename().string())) << run.output;
}

TEST_F(StaticTailDiagnosticTest, AScreenThatChangesToTheEndCannotExerciseTheTail) {
    // A small region keeps the encoder ahead on a busy machine; the window fills it (y up from the bottom).
    const xcb_window_t window =
        helper_->createWindow(X11HelperClient::NewWindow::of({0, 540, 320, 180}, "busy", "Busy"));
    helper_->sync();
    std::atomic<bool> painting = true;
    std::thread painter([&] {
        X11HelperClient client(server_->display());
        for (uint32_t frame = 0; painting; ++frame) {
            client.fill(window, {0, 0, 320, 180}, frame % 2 ? 0xff0000 : 0x0000ff);
            client.sync();
            std::this_thread::sleep_for(std::chrono::milliseconds(3));  // several changes per capture interval
        }
    });
    const auto run = runDiagnostic({"--diag-static-tail", "2", "--region", "0,0,320,180"});
    painting = false;
    painter.join();

    const auto lines = linesOf(run.output);
    // A painter held up on a busy machine can leave a capture interval without a change (an idle frame);
    // the warnings belong to the runs without one.
    const bool idleFrames = !std::regex_search(run.output, std::regex("   idle 0   丢 "));
    EXPECT_NE(
        hasLine(
            lines,
            "  ⚠️ 全程没有 idle 帧 —— 屏幕一直在变（终端光标、菜单栏时钟都算），"),
        idleFrames)
        << run.output;
    EXPECT_NE(hasLine(lines, "     这次测不到静态尾巴。要真测得把屏幕彻底静下来。"), idleFrames) << run.output;
    expectVerdictForTheGap(run,
                           "  ✓ 通过，但**必要不充分**：本次录制末尾没有静止过，\n"
                           "     没测到静态尾巴。补帧逻辑本身由 StaticTailTests 覆盖。\n");
}

// A length whose waits would overflow or never end, or a region without an area or off the screen: refused at
// once, and nothing is left in the library (a length of 1e308 used to time out at once and leave a package that
// held only events.jsonl; a region off the screen used to record the whole screen).
TEST_F(StaticTailDiagnosticTest, WhatCannotBeRecordedIsRefusedAndLeavesNothing) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--diag-static-tail", "1e308"}, "录制时长要大于 0 秒、最多 3600 秒（现在是 1e+308 秒），没有录制"},
        {{"--diag-static-tail", "0"}, "录制时长要大于 0 秒、最多 3600 秒（现在是 0 秒），没有录制"},
        {{"--diag-static-tail", "-2"}, "录制时长要大于 0 秒、最多 3600 秒（现在是 -2 秒），没有录制"},
        {{"--diag-static-tail", "2", "--region", "10,10,0,50"},
         "区域没有面积：宽和高都要大于 0（现在是 0×50），没有录制"},
        {{"--diag-static-tail", "1", "--region", "2000,2000,50,50"},
         "区域不在屏幕上：区域 2000,2000 50×50 和显示器 0,0 1280×720 没有重叠，没有录制"},
        {{"--diag-static-tail", "1", "--region", "1e308,0,100,100"},
         "区域不在屏幕上：区域 1e+308,0 100×100 和显示器 0,0 1280×720 没有重叠，没有录制"},
        {{"--diag-static-tail", "1", "--region", "-99.7,0,100,100"},
         "区域不在屏幕上：区域 -99.7,0 100×100 和显示器 0,0 1280×720 只重叠了 0.3×100 像素，没有录制"},
        {{"--diag-static-tail", "1", "--region", "100,719.5,100,100"},
         "区域不在屏幕上：区域 100,719.5 100×100 和显示器 0,0 1280×720 只重叠了 100×0.5 像素，没有录制"},
        {{"--diag-static-tail", "1", "--region", "100,100,1,400"},
         "区域太小：区域 100,100 1×400 在显示器 0,0 1280×720 上的画面 1×400 太小，录制至少要 16×16 像素，没有录制"},
        {{"--diag-window-resize", "Still", "1e308"}, "录制时长要大于 0 秒、最多 3600 秒（现在是 1e+308 秒），没有录制"},
    };
    for (const auto& [args, refusal] : cases) {
        const auto run = runDiagnostic(args);
        EXPECT_EQ(run.exitCode, 1) << args[1];
        const std::string title =
            args[0] == "--diag-static-tail" ? "=== 静态画面尾巴 ===\n" : "=== 窗口缩放 ↔ 采集矩形 ===\n";
        EXPECT_EQ(run.output, title + "  ✗ " + refusal + "\n") << args[1];
        EXPECT_TRUE(packages().empty()) << args[1];
    }
}

// A region too large to print in whole numbers is still the region asked for: recorded as its part on the
// screen (a strip 100 points high), not dropped for the whole screen.
TEST_F(StaticTailDiagnosticTest, AHugeRegionIsRecordedAsItsPartOnTheScreen) {
    const auto run = runDiagnostic({"--diag-static-tail", "1", "--region", "0,0,1e20,100"});
    const auto lines = linesOf(run.output);
    ASSERT_GE(lines.size(), 3u) << run.output;
    EXPECT_EQ(lines[2], "  范围 0,0 1e+20×100");
    ASSERT_EQ(packages().size(), 1u) << run.output;
    const nlohmann::json meta = nlohmann::json::parse(std::ifstream(packages().front() / "meta.json"));
    EXPECT_EQ(meta["scope"]["region"]["rect"], nlohmann::json::parse("[[0.0, 0.0], [1280.0, 100.0]]"));
    EXPECT_EQ(meta["captureHeight"], 100);
}

// The recorded monitor changes under the recording (the display's output given a narrower monitor): the recording
// ends by itself, and however well its movie reaches its shorter end, the diagnostic fails, saying when and why.
TEST_F(StaticTailDiagnosticTest, ARecordingInterruptedByAMonitorChangeDoesNotPass) {
    const auto run = runWhileTheMonitorNarrows({"--diag-static-tail", "3"}, std::chrono::milliseconds(800));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(std::regex_search(
        run.output, std::regex("\n  ✗ 录制在 [0-9]+\\.[0-9]s 时被中断：屏幕捕获意外停止：录制的显示器大小变了"
                               "（从 1280×720 变成 640×720）\n$")))
        << run.output;
    EXPECT_LT(secondsAfter(run.output, "  墙钟时长      "), 2.5) << run.output;
}

TEST_F(StaticTailDiagnosticTest, WithoutADisplayTheStartFails) {
    auto environment = this->environment();
    environment["DISPLAY"] = ":4093";
    const auto run = testing::runTavix({"--diag-static-tail", "1"}, environment);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(run.output.ends_with("  ✗ 启动失败：failed(\"没有可用的显示器\")\n")) << run.output;
}

}  // namespace
}  // namespace tavix::cli
