// "--smoke-record" run as a user runs it, on a private 1280x720 display at scale 1.
#include "cli/support/RecordingDiagnosticTest.h"
#include "platform/x11/XReply.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <regex>

namespace tavix::cli {
namespace {

using testing::hasLine;
using testing::linesOf;

class SmokeRecordCommandTest : public testing::RecordingDiagnosticTest {
protected:
    Point pointer() {
        const auto reply = x11::waitForReply(helper_->get(), xcb_query_pointer(helper_->get(), helper_->root()),
                                             xcb_query_pointer_reply);
        return reply ? Point{double(reply->root_x), double(reply->root_y)} : Point{-1, -1};
    }
    void movePointer(int x, int y) {
        xcb_warp_pointer(helper_->get(), XCB_WINDOW_NONE, helper_->root(), 0, 0, 0, 0, int16_t(x), int16_t(y));
        helper_->sync();
    }
};

TEST_F(SmokeRecordCommandTest, TheDisplayIsRecordedWholeAndThePointerIsFoundAtEveryProbeAndPutBack) {
    movePointer(33, 44);
    const auto run = runDiagnostic({"--smoke-record", "display"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const auto lines = linesOf(run.output);
    EXPECT_TRUE(hasLine(lines, " 录制范围冒烟测试 · 全屏")) << run.output;
    EXPECT_TRUE(hasLine(lines, "  画面尺寸  期望 1280×720  实际 1280×720  ✓")) << run.output;
    EXPECT_TRUE(std::regex_search(run.output, std::regex("\n  光标采样  [1-9][0-9]* 个，越界 0 个  ✓\n")))
        << run.output;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("    探针 ("); }),
              3)
        << run.output;
    EXPECT_TRUE(std::regex_search(run.output,
                                  std::regex("\n  归一化映射  最大偏差 0\\.0[01][0-9]{2}  ✓ 坐标落在正确的范围里\n")))
        << run.output;
    ASSERT_EQ(packages().size(), 1u);
    EXPECT_TRUE(run.output.ends_with("\n\n  包：" + packages().front().string() + "\n")) << run.output;
    EXPECT_EQ(pointer(), (Point{33, 44}));

    // The package is a regular recording: the effect report reads it.
    const auto effects = testing::runTavix({"--dump-effects", "--package", packages().front().string()}, environment());
    EXPECT_EQ(effects.exitCode, 0) << effects.output;
}

TEST_F(SmokeRecordCommandTest, ARegionIsRecordedAtItsSizeAndPiecesThatAreNoNumbersAreSkipped) {
    const auto run = runDiagnostic({"--smoke-record", "region:100,200,640,360"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const auto lines = linesOf(run.output);
    EXPECT_TRUE(hasLine(lines, " 录制范围冒烟测试 · 选定区域")) << run.output;
    EXPECT_TRUE(hasLine(lines, "  画面尺寸  期望 640×360  实际 640×360  ✓")) << run.output;
    EXPECT_TRUE(hasLine(lines, "    探针 (0.50,0.50) → 记录 (0.500,0.500)  偏差 0.0000")) << run.output;

    const auto skipped = runDiagnostic({"--smoke-record", "region:1,a,2,300,200"});
    EXPECT_TRUE(hasLine(linesOf(skipped.output), "  画面尺寸  期望 300×200  实际 300×200  ✓")) << skipped.output;
}

// A region far beyond the 1280x720 screen is recorded as the screen, and the pointer is normalised to that same
// rectangle: the package's scope holds it, and the probes are found where they were sent.
TEST_F(SmokeRecordCommandTest, ARegionBeyondTheScreenIsCutToItForThePictureAndThePointerAlike) {
    const auto run = runDiagnostic({"--smoke-record", "region:0,0,1e9,1e9"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const auto lines = linesOf(run.output);
    EXPECT_TRUE(hasLine(lines, "  画面尺寸  期望 1280×720  实际 1280×720  ✓")) << run.output;
    EXPECT_TRUE(hasLine(lines, "    探针 (0.50,0.50) → 记录 (0.500,0.500)  偏差 0.0000")) << run.output;
    ASSERT_EQ(packages().size(), 1u);
    const nlohmann::json meta = nlohmann::json::parse(std::ifstream(packages().front() / "meta.json"));
    EXPECT_EQ(meta["scope"]["region"]["rect"], nlohmann::json::parse("[[0.0, 0.0], [1280.0, 720.0]]"));
}

// A region of odd sizes: the pointer stands on whole pixels, up to half a pixel off a probe's point, and the
// recording is measured from where it stood: no false alarm from the rounding.
TEST_F(SmokeRecordCommandTest, ARegionOfOddSizesPassesTheMapping) {
    for (const char* region : {"region:100,100,17,17", "region:101,103,23,19"}) {
        const auto run = runDiagnostic({"--smoke-record", region});
        EXPECT_EQ(run.exitCode, 0) << region << "\n" << run.output;
        EXPECT_TRUE(hasLine(linesOf(run.output), "  归一化映射  最大偏差 0.0000  ✓ 坐标落在正确的范围里"))
            << run.output;
    }
}

// A region with no part on the 1280x720 screen, or less of one than makes a pixel, is refused too, never recorded as
// the whole screen, before anything starts.
TEST_F(SmokeRecordCommandTest, ARegionWithoutFourNumbersWithoutAnAreaOrOffTheScreenIsRefusedAndNothingIsRecorded) {
    const std::pair<const char*, const char*> cases[] = {
        {"region:1,2,3", "region 格式：region:x,y,w,h\n"},
        {"region:1,2,inf,4", "region 格式：region:x,y,w,h\n"},
        {"region:100,100,0,0", "✗ 区域没有面积：宽和高都要大于 0（现在是 0×0），没有录制\n"},
        {"region:100,100,-50,-50", "✗ 区域没有面积：宽和高都要大于 0（现在是 -50×-50），没有录制\n"},
        {"region:2000,2000,100,100",
         "✗ 区域不在屏幕上：区域 2000,2000 100×100 和显示器 0,0 1280×720 没有重叠，没有录制\n"},
        {"region:-500,100,200,200",
         "✗ 区域不在屏幕上：区域 -500,100 200×200 和显示器 0,0 1280×720 没有重叠，没有录制\n"},
        {"region:1e308,0,100,100",
         "✗ 区域不在屏幕上：区域 1e+308,0 100×100 和显示器 0,0 1280×720 没有重叠，没有录制\n"},
        // Touching the screen by less than the pixel a picture needs: off it too, told as typed.
        {"region:1279.7,0,100,100",
         "✗ 区域不在屏幕上：区域 1279.7,0 100×100 和显示器 0,0 1280×720 只重叠了 0.3×100 像素，没有录制\n"},
        {"region:0,-99.75,100,100",
         "✗ 区域不在屏幕上：区域 0,-99.75 100×100 和显示器 0,0 1280×720 只重叠了 100×0.25 像素，没有录制\n"},
        // A whole pixel of the screen or more, but less than a picture takes: too small, before anything starts.
        {"region:100,100,1,400",
         "✗ 区域太小：区域 100,100 1×400 在显示器 0,0 1280×720 上的画面 1×400 太小，录制至少要 16×16 像素，没有录制\n"},
        {"region:-599,100,600,400",
         "✗ 区域太小：区域 -599,100 600×400 在显示器 0,0 1280×720 上的画面 1×400 太小，录制至少要 16×16 "
         "像素，没有录制\n"},
        {"region:100,100,2,400",
         "✗ 区域太小：区域 100,100 2×400 在显示器 0,0 1280×720 上的画面 2×400 太小，录制至少要 16×16 像素，没有录制\n"},
    };
    for (const auto& [region, refusal] : cases) {
        const auto run = runDiagnostic({"--smoke-record", region});
        EXPECT_EQ(run.exitCode, 1) << region;
        EXPECT_EQ(run.output, refusal);
        EXPECT_TRUE(packages().empty()) << region;
    }
}

// The region clipped at the screen's corner is 10x10, less than the screen encoder takes: the start is refused
// before anything is made, and says so.
TEST_F(SmokeRecordCommandTest, ARegionTooSmallForTheEncoderFailsToStartAndLeavesNoPackage) {
    const auto run = runDiagnostic({"--smoke-record", "region:1270,710,64,64"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(run.output,
              "✗ 区域太小：区域 1270,710 64×64 在显示器 0,0 1280×720 上的画面 10×10 太小，录制至少要 16×16 像素，"
              "没有录制\n");
    EXPECT_TRUE(packages().empty());
}

// The recorded monitor changes under the smoke recording (the display's output given a narrower monitor): the
// recording ends by itself and the smoke test fails, saying when and why, whatever the probes found.
TEST_F(SmokeRecordCommandTest, ARecordingInterruptedByAMonitorChangeDoesNotPass) {
    const auto run = runWhileTheMonitorNarrows({"--smoke-record", "display"}, std::chrono::milliseconds(600));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(std::regex_search(
        run.output, std::regex("\n✗ 录制在 [0-9]+\\.[0-9]s 时被中断：屏幕捕获意外停止：录制的显示器大小变了"
                               "（从 1280×720 变成 640×720）\n$")))
        << run.output;
}

TEST_F(SmokeRecordCommandTest, WithoutADisplayTheStartFails) {
    auto environment = this->environment();
    environment["DISPLAY"] = "";
    const auto run = testing::runTavix({"--smoke-record", "display"}, environment);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(run.output, "✗ 启动失败：failed(\"没有可用的显示器\")\n");
}

}  // namespace
}  // namespace tavix::cli
