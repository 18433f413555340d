/*
 * Runs two renderer self-checks as child processes with TMPDIR pointed at a scratch folder. Each
 * test compares the full printed report, separators included, and then requires the folder to be
 * empty. This shows that any package a check makes is removed again.
 */
#include "cli/support/RunTavix.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;
using testing::runTavix;

const std::string kRule = "──────────────────────────────────────────────────────────────";

// Seven check lines are expected, while the closing verdict speaks of six invariants. The text is
// compared exactly as tavix prints it.
TEST(RendererSelfChecksCommandTest, CameraInvariantsAllHoldAndTheProbePackageIsRemoved) {
    tavix::testing::ScratchFolder temporary(tavix::testing::ScratchFolder::Tmpdir::pointTmpdirHere);
    const auto run = runTavix({"--test-camera"}, {{"TMPDIR", temporary.path().string()}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, kRule + "\n 相机不变量\n" + kRule +
                              "\n"
                              "  ✓ 方向向量是单位向量\n"
                              "  ✓ 正面机位精确铺满画幅\n"
                              "  ✓ fov 与景别正交\n"
                              "  ✓ clamped 幂等\n"
                              "  ✓ 填满画幅不露背景\n"
                              "  ✓ 填满解算全部收敛\n"
                              "  ✓ 画面矩形不拉伸（预览＝导出）\n\n" +
                              kRule + "\n  ✓ 六条不变量全部成立\n\n");
    // An empty folder shows that the check's probe package did not outlive the run.
    EXPECT_TRUE(fs::is_empty(temporary.path()));
}

TEST(RendererSelfChecksCommandTest, ExportCloneIsCompleteAndIndependent) {
    tavix::testing::ScratchFolder temporary(tavix::testing::ScratchFolder::Tmpdir::pointTmpdirHere);
    const auto run = runTavix({"--test-export-clone"}, {{"TMPDIR", temporary.path().string()}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The check sets 14 parameters of the source renderer to non-default values and compares the
    // clone with the source one parameter at a time.
    EXPECT_EQ(run.output, kRule + "\n 导出渲染器克隆\n" + kRule +
                              "\n  源渲染器 14 项参数全部设为非默认值，逐项比对克隆\n\n" + kRule +
                              "\n  ✓ 克隆完整且独立\n\n");
    EXPECT_TRUE(fs::is_empty(temporary.path())) << "its synthetic package is removed";
}

}  // namespace
}  // namespace tavix::cli
