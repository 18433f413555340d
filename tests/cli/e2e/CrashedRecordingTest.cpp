// A recording whose process is killed (kill -9) half way: what the files hold is still a recording the
// user can reach. The library lists it with its interruption note, and the command line exports it with
// the zooms of the clicks made before the kill. On a still screen too, screen.mov keeps all but the last
// movie fragment.
#include "cli/support/RecordingDiagnosticTest.h"
#include "base/concurrency/HostClock.h"
#include "capture/RecordingMetaCompletion.h"
#include "capture/ScreenCaptureEngine.h"
#include "model/RecordingMetaFile.h"
#include "model/ScreenMovieLength.h"
#include "model/library/RecordingLibrary.h"
#include "base/settings/SettingsStore.h"
#include "platform/media/PlayableLength.h"
#include "support/LibraryDetails.h"
#include "support/X11HelperClient.h"
#include "support/XTestInput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <regex>
#include <thread>

namespace tavix::cli {
namespace {

using namespace std::chrono_literals;
using tavix::testing::X11HelperClient;
using tavix::testing::XTestInput;
using testing::TavixOptions;
using testing::TavixProcess;
using testing::TavixRun;

class CrashedRecordingTest : public testing::RecordingDiagnosticTest {
protected:
    void SetUp() override {
        RecordingDiagnosticTest::SetUp();
        installMovieLengthReader(media::playablePictureSeconds);
    }
    void TearDown() override {
        installMovieLengthReader({});
        RecordingDiagnosticTest::TearDown();
    }
};

TEST_F(CrashedRecordingTest, AKilledRecordingIsListedNotedAndExportsWhatItsFilesHold) {
    // A small region that keeps changing, in the bottom-left corner of the 1280x720 display: root pixels
    // (0, 540) to (320, 720).
    const xcb_window_t window =
        helper_->createWindow(X11HelperClient::NewWindow::of({0, 540, 320, 180}, "busy", "Busy"));
    helper_->sync();
    std::atomic<bool> painting = true;
    std::thread painter([&] {
        X11HelperClient client(server_->display());
        for (uint32_t frame = 0; painting; ++frame) {
            client.fill(window, {0, 0, 320, 180}, frame % 2 ? 0x3060c0 : 0x60c030);
            client.sync();
            std::this_thread::sleep_for(30ms);
        }
    });
    struct StopPainting {
        std::atomic<bool>& painting;
        std::thread& painter;
        ~StopPainting() {
            painting = false;
            painter.join();
        }
    } stopPainting{painting, painter};

    TavixOptions options;
    options.environment = environment();
    options.stderrFile = home_ / "tavix.log";
    TavixProcess tavix({"--diag-static-tail", "30", "--region", "0,0,320,180"}, options);
    ASSERT_TRUE(tavix.waitForOutput("静置录制"));
    // meta.json is there from the moment the recording runs.
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while ((packages().empty() || !std::filesystem::exists(packages().front() / "meta.json")) &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(packages().size(), 1u);
    const std::filesystem::path package = packages().front();
    ASSERT_TRUE(std::filesystem::exists(package / "meta.json"));
    const auto started = std::chrono::steady_clock::now();

    // Three clicks far apart in place and time during the first 10 s.
    XTestInput input(server_->display());
    const std::pair<int, int> places[] = {{40, 570}, {280, 690}, {60, 700}};
    for (size_t i = 0; i < 3; ++i) {
        std::this_thread::sleep_until(started + 1500ms + i * 3s);
        input.moveTo(places[i].first, places[i].second);
        input.sync();
        std::this_thread::sleep_for(100ms);
        input.click(1);
        input.sync();
    }
    std::this_thread::sleep_until(started + 12s);
    tavix.signal(SIGKILL);
    const TavixRun killed = tavix.finish();
    ASSERT_EQ(killed.endedBySignal, SIGKILL) << killed.output;

    const auto meta = readRecordingMetaFile(package);
    ASSERT_TRUE(meta) << meta.error();
    EXPECT_TRUE(meta->interrupted);
    EXPECT_EQ(meta->interruptReason, kUnfinishedRecordingReason);
    EXPECT_EQ(meta->duration, std::nullopt);
    EXPECT_TRUE(meta->firstFramePTS);

    // The library lists it with its note, as long as the movie it left.
    RecordingLibrary library(
        std::make_unique<settings::SettingsStore>(QString::fromStdString((home_ / "settings.ini").string())));
    library.setRoot(home_ / "library");
    ASSERT_TRUE(tavix::testing::waitForLibraryDetails(library));
    ASSERT_EQ(library.items().size(), 1u);
    EXPECT_TRUE(library.items().front().interrupted);
    EXPECT_EQ(library.items().front().clickCount, 3) << "no click waited in memory for its batch";
    const double movie = library.items().front().duration;
    EXPECT_GE(movie, 10.0) << "all but the last movie fragment, cut every 10 s";
    EXPECT_LE(movie, 12.1);

    // The export renders all of it, with the clicks' zooms.
    const std::filesystem::path output = home_ / "crashed.mp4";
    const auto exported =
        testing::runTavix({"--export", output.string(), "--package", package.string()}, environment());
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    EXPECT_TRUE(std::regex_search(exported.output, std::regex("(^|\n)段  3 个效果段\n"))) << exported.output;
    const std::optional<double> exportedSeconds = media::playableSeconds(output);
    ASSERT_TRUE(exportedSeconds);
    EXPECT_NEAR(*exportedSeconds, movie, 0.05);
}

// Nothing moves on the screen and nothing plays: no new picture comes to end a movie fragment, yet a kill
// 15 s in loses no more than the fragment interval (10 s) of screen.mov.
TEST_F(CrashedRecordingTest, AStillScreenKilledLosesNoMoreThanAMovieFragment) {
    TavixOptions options;
    options.environment = environment();
    options.stderrFile = home_ / "tavix.log";
    TavixProcess tavix({"--diag-static-tail", "30", "--region", "0,0,320,180"}, options);
    ASSERT_TRUE(tavix.waitForOutput("静置录制"));
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    std::optional<double> firstFrame;
    while (!firstFrame && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(10ms);
        if (packages().size() != 1) continue;
        if (const auto meta = readRecordingMetaFile(packages().front())) firstFrame = meta->firstFramePTS;
    }
    ASSERT_TRUE(firstFrame) << "the recording did not begin";
    const std::filesystem::path package = packages().front();
    constexpr double kKilledAt = 15;  // seconds after the first frame
    while (hostNow() < *firstFrame + kKilledAt) std::this_thread::sleep_for(10ms);
    tavix.signal(SIGKILL);
    const TavixRun killed = tavix.finish();
    ASSERT_EQ(killed.endedBySignal, SIGKILL) << killed.output;

    const std::optional<double> playable = media::playableSeconds(package / "screen.mov");
    ASSERT_TRUE(playable) << "screen.mov holds no picture";
    EXPECT_GE(*playable, kKilledAt - ScreenCaptureEngine::Setup::kMovieFragmentInterval);
    EXPECT_LE(*playable, kKilledAt);
    RecordingLibrary library(
        std::make_unique<settings::SettingsStore>(QString::fromStdString((home_ / "settings.ini").string())));
    library.setRoot(home_ / "library");
    ASSERT_TRUE(tavix::testing::waitForLibraryDetails(library));
    ASSERT_EQ(library.items().size(), 1u);
    EXPECT_TRUE(library.items().front().interrupted);
    EXPECT_NEAR(library.items().front().duration, *playable, 1e-6);
}

}  // namespace
}  // namespace tavix::cli
