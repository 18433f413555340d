/*
 * Runs the edit round-trip self-check with TMPDIR pointed at a scratch folder, and compares its
 * whole report line by line. It then opens the package that the check leaves behind in that folder
 * with EditDocument::load. This confirms that the saved values are the ones from the explicit
 * save, not from a later change.
 */
#include "cli/support/RunTavix.h"
#include "support/ScratchFolder.h"
#include "model/document/EditDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <variant>

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;
using testing::runTavix;

// The separator that the self-check prints above and below its title and around its verdict.
const std::string kRule = "──────────────────────────────────────────────────────────────";

TEST(EditRoundtripCommandTest, SegmentEditsSurviveAReopenAndTheSavedDocumentHoldsThem) {
    tavix::testing::ScratchFolder temporary(tavix::testing::ScratchFolder::Tmpdir::pointTmpdirHere);
    // With TMPDIR pointing here, the check's package lands in the scratch folder, where the test
    // can find it afterwards.
    const auto run = runTavix({"--test-edit-roundtrip"}, {{"TMPDIR", temporary.path().string()}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, kRule + "\n 编辑意图往返自检（走真实 open 路径）\n" + kRule +
                              "\n"
                              "  首次打开        2 段（算法推断）\n"
                              "  编辑后          1 段（改了 1 段的强度/焦点，删了 1 段）\n"
                              "  重开后          1 段\n\n" +
                              kRule + "\n  ✓ 段编辑活过了一次重开\n\n");

    // What the explicit save left in the package: the later autosaves never ran.
    const fs::path package = temporary.path() / "tavix-test-4-12000.recording";
    const EditDocument::LoadResult result = EditDocument::load(package);
    // get_if gives null when the load did not produce a Loaded document, and the assertion then
    // stops the test before it dereferences anything.
    const auto* loaded = std::get_if<EditDocument::Loaded>(&result);
    ASSERT_TRUE(loaded);
    const EditDocument& document = loaded->document;
    // segments is optional, so it must be present before its size is read.
    ASSERT_TRUE(document.segments);
    ASSERT_EQ(document.segments->size(), 1u);
    const EditDocument::Segment& segment = document.segments->front();
    // The level and the volumes are compared within 1e-9, while the focus point gets a looser
    // 1e-6.
    EXPECT_NEAR(segment.level, 3.4, 1e-9);
    EXPECT_NEAR(segment.focusX, 0.11, 1e-6);
    EXPECT_NEAR(segment.focusY, 0.22, 1e-6);
    EXPECT_NEAR(document.systemVolume, 0.37, 1e-9);
    EXPECT_NEAR(document.micVolume, 1.62, 1e-9);
    EXPECT_EQ(document.sensitivity, "标准");  // the dense sensitivity of the last check was never saved
}

}  // namespace
}  // namespace tavix::cli
