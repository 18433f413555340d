// The command line's recording commands stopped by a quit signal (Ctrl-C, a kill, a closed terminal) as a user
// stops them: the recording is finished as a stop finishes it and the command then ends with 128 + the signal,
// saying where the recording is; a second signal ends it at once.
#include "cli/support/RecordingDiagnosticTest.h"
#include "platform/media/PlayableLength.h"
#include "support/MissingRight.h"
#include "support/RecordingUnderWay.h"
#include "support/StallingDisk.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <thread>

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class RecordingCommandQuitTest : public testing::RecordingDiagnosticTest {};

struct CommandQuit {
    std::vector<std::string> args;
    int signal;
    const char* name;  // as the command tells it
};

TEST_F(RecordingCommandQuitTest, AQuitSignalFinishesTheRecordingAndEndsTheCommandAsTheSignalAsks) {
    const CommandQuit cases[] = {
        {{"--diag-static-tail", "25"}, SIGTERM, "SIGTERM"},
        {{"--diag-static-tail", "25", "--region", "0,0,640,360"}, SIGHUP, "SIGHUP"},
        {{"--smoke-record", "display"}, SIGINT, "SIGINT"},
    };
    for (const CommandQuit& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.name);
        for (const fs::path& earlier : packages()) fs::remove_all(earlier);
        testing::TavixProcess command(c.args, {.environment = environment()});
        const std::optional<fs::path> package = tavix::testing::packageOnceRecording(home_ / "library");
        ASSERT_TRUE(package) << "the recording did not start";
        std::this_thread::sleep_for(1s);
        command.signal(c.signal);
        const testing::TavixRun run = command.finish();
        EXPECT_EQ(run.exitCode, 128 + c.signal) << run.output;
        EXPECT_TRUE(run.output.ends_with(std::string("✗ 收到 ") + c.name + "，录制已提前结束：录制包 " +
                                         package->filename().string() + " 已完整保存，没有检查\n"))
            << run.output;

        std::ifstream metaFile(*package / "meta.json");
        const nlohmann::json meta = nlohmann::json::parse(metaFile, nullptr, false);
        EXPECT_FALSE(meta.value("interrupted", true)) << meta.dump();
        ASSERT_TRUE(meta.contains("duration")) << meta.dump();
        const std::optional<double> picture = media::playablePictureSeconds(*package / "screen.mov");
        ASSERT_TRUE(picture) << "screen.mov holds no picture";
        EXPECT_NEAR(*picture, meta["duration"].get<double>(), 0.5);
        EXPECT_FALSE(fs::exists(*package / ".meta.json.room"));
    }
}

// The recording's last writes held by its disk (one that lets a killed process go, as a network share does): a
// second signal ends the command at once.
TEST_F(RecordingCommandQuitTest, ASecondSignalEndsTheCommandAtOnce) {
    TAVIX_NEEDS_RIGHT(tavix::testing::StallingDisk::mayMount(), tavix::testing::StallingDisk::kMountNeeds);
    auto disk = tavix::testing::StallingDisk::mountAt(home_ / "library", home_ / "backing", {.interruptible = true});
    ASSERT_TRUE(disk) << disk.error();
    testing::TavixProcess command({"--diag-static-tail", "25"}, {.environment = environment()});
    ASSERT_TRUE(tavix::testing::packageOnceRecording(home_ / "library")) << "the recording did not start";
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE((*disk)->stall(60));
    command.signal(SIGTERM);
    std::this_thread::sleep_for(1s);
    const auto second = Clock::now();
    command.signal(SIGTERM);
    const testing::TavixRun run = command.finish();
    EXPECT_LT(Clock::now() - second, 2500ms) << "the second signal did not end the command at once";
    EXPECT_EQ(run.exitCode, 128 + SIGTERM) << run.output;
}

}  // namespace
}  // namespace tavix::cli
