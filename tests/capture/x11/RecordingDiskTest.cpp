// A recording whose disk fills, by another program or by the recording itself, or whose package folder is moved
// while it records: the package ends with a final meta.json that tells why, its movies play to their last whole
// picture in every reader, and the recording stops as soon as the disk runs out of room, not a movie fragment
// later. The disks are small tmpfs mounts (the tests need root for them).
#include "capture/support/CaptureEngineFixture.h"
#include "capture/support/SessionFixture.h"

#include "base/concurrency/HostClock.h"
#include "base/files/FolderLock.h"
#include "capture/CaptureGeometry.h"
#include "capture/OpenPackageFolder.h"
#include "capture/PackageWatch.h"
#include "model/RecordingPackageFiles.h"
#include "model/RecordingProject.h"
#include "model/ScreenMovieLength.h"
#include "platform/media/PlayableLength.h"
#include "platform/media/VideoFrameReader.h"
#include "platform/media/WholeFragments.h"
#include "support/MediaFixtures.h"
#include "support/SmallDisk.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace tavix {
namespace {

using Case = RecordingSession::State::Case;

// Fragments this long: a full disk must stop the recording well before the next cut.
constexpr double kFragmentSeconds = 2.0;

class RecordingDiskTest : public testing::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        if (HasFatalFailure()) return;
        makeSession({}, kFragmentSeconds);
        installMovieLengthReader(media::playablePictureSeconds);
    }
    void TearDown() override {
        SessionFixture::TearDown();
        installMovieLengthReader({});
        disk_.reset();
    }

    // The library on a disk of its own (the test environment runs as root, which may mount one).
    void libraryOnDisk(int64_t bytes) {
        auto disk = testing::SmallDisk::mountAt(libraryRoot(), bytes);
        ASSERT_TRUE(disk) << disk.error();
        disk_ = std::move(*disk);
    }

    // Starts recording a screen that changes 30 times a second and waits for its first frame; its host time.
    double startBusyRecording(const StartOptions& options = {}) {
        painter_ = std::make_unique<testing::Painter>(server_->display(), backdrop_, Rect{0, 0, 320, 180});
        startRecording(options);
        double first = 0;
        EXPECT_TRUE(waitFor([&] {
            first = testing::metaJsonOf(*session_->packageURL()).value("firstFramePTS", 0.0);
            return first > 0;
        }));
        return first;
    }

    Case waitForTheEnd() {
        EXPECT_TRUE(waitFor([&] {
            const Case kind = session_->state().kind();
            return kind == Case::finished || kind == Case::failed;
        }));
        painter_.reset();
        return session_->state().kind();
    }

    std::unique_ptr<testing::SmallDisk> disk_;
    std::unique_ptr<testing::Painter> painter_;
};

// Every movie of the package ends with a whole fragment, and what the loader takes for the recording's length is
// what its pictures, which all decode, reach.
void expectReadersAgree(const std::filesystem::path& package) {
    for (const char* file : {package::kScreenFile, package::kMicrophoneFile}) {
        const int fd = ::open((package / file).c_str(), O_RDONLY);
        if (fd < 0) continue;
        const std::optional<int64_t> whole = media::wholeFragmentsEnd(fd);
        EXPECT_EQ(whole, int64_t(std::filesystem::file_size(package / file))) << file << " has a torn end";
        ::close(fd);
    }
    auto project = RecordingProject::load(package);
    ASSERT_TRUE(project) << project.error().description;
    const auto packets = media::testing::probeVideoPackets(package / package::kScreenFile);
    ASSERT_FALSE(packets.empty());
    auto reader = media::VideoFrameReader::open(package / package::kScreenFile);
    ASSERT_TRUE(reader) << reader.error().message;
    for (size_t i = 0; i < packets.size(); ++i) {
        auto frame = reader->next();
        ASSERT_TRUE(frame && *frame) << "picture " << i << " of " << packets.size() << " does not decode";
    }
    EXPECT_GE(project->recordingDuration(), packets.back().ptsSeconds);
    EXPECT_LE(project->recordingDuration(), packets.back().ptsSeconds + 0.1)
        << "the loader's length reaches beyond the pictures that decode";
}

// The room kept for meta.json became meta.json: nothing of it is left in the package.
void expectNoRoomLeft(const std::filesystem::path& package) {
    EXPECT_FALSE(std::filesystem::exists(package / OpenPackageFolder::kRoomName));
}

// Another program fills the disk at each moment of a fragment: before the first one reached the disk, just after
// a cut, late in one. The recording stops at once (its disk watch, not a failed write at the next cut), the final
// meta.json tells the disk in the room kept for it, and the torn end of screen.mov is cut off.
TEST_F(RecordingDiskTest, ADiskFilledByAnotherProgramStopsTheRecordingAtOnceAndKeepsWhatIsWhole) {
    struct Moment {
        const char* name;
        double fillAt;  // seconds after the first frame
        bool sound;
        double keptSeconds;  // at least the whole fragments before it (the disk may have room for more once the
                             // writers gave up); 0: none, or the little the disk still took
    };
    const Moment moments[] = {
        {"before the first fragment reached the disk", 0.5, false, 0},
        {"just after a cut", kFragmentSeconds + 0.4, true, kFragmentSeconds},
        {"late in a fragment", 2 * kFragmentSeconds - 0.4, false, kFragmentSeconds},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        ASSERT_NO_FATAL_FAILURE(libraryOnDisk(16 << 20));
        const double first = startBusyRecording({.microphone = moment.sound, .systemAudio = moment.sound});
        ASSERT_TRUE(waitFor([&] { return hostNow() >= first + moment.fillAt; }));
        disk_->fill();
        const double filled = hostNow() - first;
        ASSERT_EQ(waitForTheEnd(), Case::finished) << session_->state().debugText();
        const std::filesystem::path package = session_->state().package();

        ASSERT_TRUE(session_->packageTrouble());
        EXPECT_EQ(session_->packageTrouble()->kind, PackageTrouble::Kind::roomRunningOut);
        EXPECT_EQ(session_->interruptNotice(), session_->packageTrouble()->text);
        const nlohmann::json meta = testing::metaJsonOf(package);
        ASSERT_TRUE(meta.is_object()) << "no final meta.json";
        EXPECT_TRUE(meta.value("interrupted", false));
        EXPECT_NE(meta.value("interruptReason", "").find("磁盘空间不足"), std::string::npos) << meta.dump();
        ASSERT_TRUE(meta.contains("duration")) << "the start's meta.json was left";
        EXPECT_LT(meta["duration"].get<double>(), std::ceil(filled / kFragmentSeconds) * kFragmentSeconds)
            << "stopped only by the next cut";
        expectNoRoomLeft(package);
        EXPECT_FALSE(files::isFolderLocked(package));
        auto project = RecordingProject::load(package);
        if (!project) {
            EXPECT_EQ(moment.keptSeconds, 0) << project.error().description;
            EXPECT_EQ(project.error().description, kNoPictureMessage) << "plainly nothing to open";
        } else {
            expectReadersAgree(package);
            EXPECT_GE(screenMovieLength(package).value_or(0), moment.keptSeconds - 0.05);
        }
        SessionFixture::TearDown();
        disk_.reset();
        makeSession({}, kFragmentSeconds);
    }
}

// A disk that is full when the recording starts: it says so plainly, and nothing is left behind.
TEST_F(RecordingDiskTest, ADiskFullFromTheStartSaysSoAndKeepsNothing) {
    ASSERT_NO_FATAL_FAILURE(libraryOnDisk(1 << 20));
    disk_->fill();
    start({});
    ASSERT_TRUE(waitFor([&] { return session_->state().kind() != Case::preparing; }));
    ASSERT_EQ(session_->state().kind(), Case::failed);
    EXPECT_NE(session_->state().message().find("磁盘空间不足"), std::string::npos) << session_->state().message();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(libraryRoot()), {}), 1) << "only the filler";
}

// The recording fills the disk itself (sound on): it stops while what it holds for its files still fits, so its
// movie lasts to the stop, nothing of it lost and no write failed.
TEST_F(RecordingDiskTest, ARecordingThatFillsItsDiskStopsWhileItStillFits) {
    ASSERT_NO_FATAL_FAILURE(libraryOnDisk(4 << 20));
    const double first = startBusyRecording({.microphone = true, .systemAudio = true});
    (void)first;
    // What the recording may still write before the watch stops it: about a second of it.
    const int64_t margin = PackageWatch::marginBytes(captureBitRate(RecordingSession::kBppCoefficient, 320, 180, 60));
    disk_->fill(margin + 48 * 1024);
    ASSERT_EQ(waitForTheEnd(), Case::finished) << session_->state().debugText();
    const std::filesystem::path package = session_->state().package();

    ASSERT_TRUE(session_->packageTrouble());
    EXPECT_EQ(session_->packageTrouble()->kind, PackageTrouble::Kind::roomRunningOut);
    ASSERT_TRUE(session_->lastCaptureReport());
    EXPECT_FALSE(session_->lastCaptureReport()->interrupted) << *session_->lastCaptureReport()->interruptReason;
    EXPECT_FALSE(session_->endedSideStreams().size()) << "the microphone's writer failed";
    const nlohmann::json meta = testing::metaJsonOf(package);
    ASSERT_TRUE(meta.is_object());
    EXPECT_EQ(meta.value("interruptReason", ""), session_->packageTrouble()->text);
    expectNoRoomLeft(package);
    expectReadersAgree(package);
    EXPECT_NEAR(screenMovieLength(package).value_or(0), meta.value("duration", 0.0), 0.1)
        << "the picture lasts to the stop";
    EXPECT_GT(disk_->availableBytes(), 0);
}

// The package folder moved to another folder of its disk while recording: the recording goes on, says so at once,
// and is finished where the folder is now, with its final meta.json and nothing said lost.
TEST_F(RecordingDiskTest, APackageMovedWhileRecordingIsFinishedWhereItIsNow) {
    startBusyRecording({.microphone = true});
    const std::filesystem::path madeAt = *session_->packageURL();
    const std::filesystem::path elsewhere = folder_ / "Elsewhere" / madeAt.filename();
    std::filesystem::create_directories(elsewhere.parent_path());
    std::filesystem::rename(madeAt, elsewhere);
    ASSERT_TRUE(waitFor([&] { return session_->packageTrouble().has_value(); }, 10));
    EXPECT_EQ(*session_->packageTrouble(), PackageTrouble::moved(elsewhere));
    EXPECT_EQ(session_->packageURL(), elsewhere);
    EXPECT_EQ(session_->state().kind(), Case::recording);
    spin(0.5);
    EXPECT_EQ(stopRecording(), elsewhere);

    EXPECT_EQ(*session_->packageTrouble(), PackageTrouble::finishedAfterMove(elsewhere));
    EXPECT_FALSE(std::filesystem::exists(madeAt));
    const nlohmann::json meta = testing::metaJsonOf(elsewhere);
    ASSERT_TRUE(meta.is_object());
    EXPECT_FALSE(meta.value("interrupted", true)) << meta.dump();
    EXPECT_GT(meta.value("duration", 0.0), 0.5);
    expectNoRoomLeft(elsewhere);
    EXPECT_FALSE(files::isFolderLocked(elsewhere));
    expectReadersAgree(elsewhere);
}

}  // namespace
}  // namespace tavix
