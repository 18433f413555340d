// How a recording's end reaches the disk: the movies before the final meta.json, and a finish without the event loop
// for a process that ends without returning to it.
#include "capture/support/SessionFixture.h"

#include "platform/media/PlayableLength.h"
#include "support/MissingRight.h"
#include "support/StallingDisk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace tavix {
namespace {

using Case = RecordingSession::State::Case;

class RecordingSessionEndTest : public testing::SessionFixture {};

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A power loss right after the stop must not leave a complete meta.json over movies the disk does not hold yet: the
// package's recorded files are flushed to the disk before the final meta.json takes the place of the start's.
TEST_F(RecordingSessionEndTest, TheRecordedFilesReachTheDiskBeforeTheFinalMetaJson) {
    TAVIX_NEEDS_RIGHT(testing::StallingDisk::mayMount(), testing::StallingDisk::kMountNeeds);
    auto disk = testing::StallingDisk::mountAt(libraryRoot(), folder_ / "backing", {.traced = true});
    ASSERT_TRUE(disk) << disk.error();
    startRecording({.keyboard = true});
    spin(0.5);
    const std::filesystem::path package = stopRecording();
    const std::string root = "/" + package.filename().string() + "/";
    const std::string finalMetaRename = "rename " + root + ".meta.json.room " + root + "meta.json";
    const std::vector<std::string> trace = (*disk)->traceUntil(finalMetaRename);
    const auto at = [&](const std::string& line) {
        return std::find(trace.begin(), trace.end(), line) - trace.begin();
    };
    const auto finalMeta = at(finalMetaRename);
    ASSERT_LT(size_t(finalMeta), trace.size()) << "the final meta.json was not written into its room";
    for (const char* file : {"screen.mov", "events.jsonl"})
        EXPECT_LT(at("fsync " + root + file), finalMeta) << file << " is not on the disk before the final meta.json";
}

// Qt ends the process with exit() from inside the event loop when its display goes away: finishNow completes the
// recording there, without the loop, whether it was recording or its stop had begun; the stop's own finish, queued
// to the loop, changes nothing afterwards.
TEST_F(RecordingSessionEndTest, FinishNowCompletesTheRecordingWithoutTheEventLoop) {
    for (const bool stoppedFirst : {false, true}) {
        SCOPED_TRACE(stoppedFirst ? "its stop had begun" : "recording");
        startRecording();
        spin(1.0);
        if (stoppedFirst) {
            session_->stop();
            ASSERT_EQ(session_->state().kind(), Case::finishing);
        }
        session_->finishNow();
        ASSERT_EQ(session_->state().kind(), Case::finished) << session_->state().debugText();
        const std::filesystem::path package = session_->state().package();
        const nlohmann::json meta = testing::metaJsonOf(package);
        EXPECT_FALSE(meta.value("interrupted", true)) << meta.dump();
        ASSERT_TRUE(meta.contains("duration")) << meta.dump();
        const std::optional<double> picture = media::playablePictureSeconds(package / "screen.mov");
        ASSERT_TRUE(picture);
        EXPECT_NEAR(*picture, meta["duration"].get<double>(), 0.5);
        EXPECT_FALSE(std::filesystem::exists(package / ".meta.json.room"));

        const std::string written = fileText(package / "meta.json");
        spin(1.0);
        EXPECT_EQ(session_->state(), RecordingSession::State::finished(package));
        EXPECT_EQ(fileText(package / "meta.json"), written);
    }
    session_->finishNow();  // none runs: nothing changes
    EXPECT_EQ(session_->state().kind(), Case::finished);
}

}  // namespace
}  // namespace tavix
