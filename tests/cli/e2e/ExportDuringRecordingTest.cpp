// A recording that is still running (another tavix records a still corner of the display into the same
// library) is never taken for a finished package: the export without "--package" takes the newest
// finished one, an export or an effect report of it by name is refused with the reason, and the library
// leaves it out until it has stopped.
#include "cli/support/RecordingDiagnosticTest.h"
#include "model/library/RecordingLibrary.h"
#include "base/files/FolderLock.h"
#include "base/settings/SettingsStore.h"
#include "support/DemoPackage.h"
#include "support/LibraryDetails.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::linesOf;
using testing::TavixOptions;
using testing::TavixProcess;

class ExportDuringRecordingTest : public testing::RecordingDiagnosticTest {};

TEST_F(ExportDuringRecordingTest, TheRecordingPackageIsSkippedOrRefusedUntilItsRecordingEnds) {
    const fs::path finished = home_ / "library" / "20200101-120000.recording";
    fs::copy(tavix::testing::demoPackage(), finished);

    TavixOptions options;
    options.environment = environment();
    TavixProcess recorder({"--diag-static-tail", "60", "--region", "0,0,64,64"}, options);
    ASSERT_TRUE(recorder.waitForOutput("静置录制"));
    std::optional<fs::path> recording;
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (!recording && std::chrono::steady_clock::now() < giveUp) {
        for (const fs::path& package : packages())
            if (package != finished && fs::exists(package / "meta.json")) recording = package;
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(recording) << "the recording made its package";
    ASSERT_TRUE(files::isFolderLocked(*recording));

    const fs::path output = home_ / "newest.mp4";
    const auto newest = runDiagnostic({"--export", output.string()});
    EXPECT_EQ(newest.exitCode, 0) << newest.output;
    ASSERT_FALSE(linesOf(newest.output).empty());
    EXPECT_EQ(linesOf(newest.output)[0], "源  20200101-120000.recording  320×180  2.00s") << newest.output;
    EXPECT_TRUE(fs::is_regular_file(output));

    const auto byName =
        runDiagnostic({"--export", (home_ / "recording.mp4").string(), "--package", recording->string()});
    EXPECT_EQ(byName.exitCode, 1);
    EXPECT_EQ(byName.output,
              "读取录制包失败：这段录制还在录，录完才能打开或导出：" + recording->filename().string() + "\n");
    EXPECT_FALSE(fs::exists(home_ / "recording.mp4"));
    const auto report = runDiagnostic({"--dump-effects", "--package", recording->string()});
    EXPECT_EQ(report.exitCode, 1);
    EXPECT_EQ(report.output, "读取失败：这段录制还在录，录完才能打开或导出：" + recording->filename().string() + "\n");

    RecordingLibrary library(
        std::make_unique<settings::SettingsStore>(QString::fromStdString((home_ / "settings.ini").string())));
    library.setRoot(home_ / "library");
    ASSERT_TRUE(tavix::testing::waitForLibraryDetails(library));
    ASSERT_EQ(library.items().size(), 1u);
    EXPECT_EQ(library.items()[0].url, finished);

    // Killed: its lock goes with it, and the package is an interrupted recording like any crashed one.
    recorder.signal(SIGKILL);
    EXPECT_EQ(recorder.finish().endedBySignal, SIGKILL);
    EXPECT_FALSE(files::isFolderLocked(*recording));
    ASSERT_TRUE(tavix::testing::refreshFully(library));
    ASSERT_EQ(library.items().size(), 2u);
    EXPECT_TRUE(library.items()[0].url == *recording || library.items()[1].url == *recording);
}

}  // namespace
}  // namespace tavix::cli
