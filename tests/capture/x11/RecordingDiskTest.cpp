// A recording whose disk fills, by another program or by the recording itself, or whose package folder is moved
// while it records: the package ends with a final meta.json that tells why and claims only the tracks that kept
// something, its movies play to their last whole picture in every reader, and the recording stops as soon as the
// disk runs out of room, not a movie fragment later. A disk without the room a recording needs refuses the start;
// a package folder that is gone ends the recording at once. The disks are small tmpfs mounts (an ordinary user's
// cases run in a user namespace of their own for them); with sound on, tones play into the system's sound and the
// microphone.
#include "capture/support/CaptureEngineFixture.h"
#include "capture/support/SessionFixture.h"

#include "base/concurrency/HostClock.h"
#include "base/files/FolderLock.h"
#include "base/text/ByteCountText.h"
#include "capture/CaptureGeometry.h"
#include "capture/MicrophoneRecorder.h"
#include "capture/OpenPackageFolder.h"
#include "capture/PackageWatch.h"
#include "model/RecordingPackageFiles.h"
#include "model/RecordingProject.h"
#include "model/ScreenMovieLength.h"
#include "platform/media/PlayableLength.h"
#include "platform/media/VideoFrameReader.h"
#include "platform/media/WholeFragments.h"
#include "platform/media/HeldSamples.h"
#include "support/MediaFixtures.h"
#include "support/SmallDisk.h"
#include "support/SoundFixtures.h"
#include "support/ToneListener.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <set>
#include <sstream>

namespace tavix {
namespace {

using Case = RecordingSession::State::Case;

// Fragments this long: a full disk must stop the recording well before the next cut.
constexpr double kFragmentSeconds = 2.0;

// A sine tone of half the full level that the sound server itself plays into a sink until it is dropped: the
// system's sound (the default sink) or the virtual microphone's feed. Made by the server, it never runs dry however
// busy the machine is.
class ServerTone {
public:
    ServerTone(const std::string& sink, double hz)
        : module_(testing::runCommand("pactl load-module module-sine sink=" + sink +
                                      " frequency=" + std::to_string(int(hz)))) {}
    ~ServerTone() { testing::runCommand("pactl unload-module " + module_, false); }
    ServerTone(const ServerTone&) = delete;
    ServerTone& operator=(const ServerTone&) = delete;

private:
    std::string module_;
};

// Well above what a track without its tone holds, well below either tone's level.
constexpr double kHeardAmplitude = 0.1;

// A frequency near `hz` of this test process's own: tests that run at once share the sound server, and two tones of
// one frequency played into one sink may cancel each other out.
double ownFrequency(double hz) { return hz + 20 * (::getpid() % 10); }
const double kSystemHz = ownFrequency(testing::kSystemToneHz);
const double kMicHz = ownFrequency(testing::kMicToneHz);

class RecordingDiskTest : public testing::SessionFixture {
protected:
    explicit RecordingDiskTest(int widthPx = 320, int heightPx = 180) : SessionFixture(widthPx, heightPx) {}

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

    // The library on a disk of its own.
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

    // Plays a tone into the system's sound and another into the microphone's feed (scripts/test-env's), for as long
    // as the test runs, and returns once both flow through the sources a recording reads.
    void playTones() {
        systemTone_ = std::make_unique<ServerTone>("@DEFAULT_SINK@", kSystemHz);
        micTone_ = std::make_unique<ServerTone>("tavix_mic_in", kMicHz);
        systemListener_ = std::make_unique<testing::ToneListener>(testing::ToneListener::systemSoundSource());
        micListener_ = std::make_unique<testing::ToneListener>(testing::ToneListener::microphoneSource());
        ASSERT_TRUE(systemListener_->waitForTone(kSystemHz, kHeardAmplitude, 10)) << "the system's tone is not heard";
        ASSERT_TRUE(micListener_->waitForTone(kMicHz, kHeardAmplitude, 10)) << "the microphone's tone is not heard";
    }

    // The recording stopped itself for its disk while what it recorded still fit: no writer failed, meta.json tells
    // the disk, nothing of the kept room is left and its movies are whole, the picture lasting to the stop.
    void expectStoppedWhileItFits(const std::filesystem::path& package);

    std::unique_ptr<testing::SmallDisk> disk_;
    std::unique_ptr<testing::Painter> painter_;
    std::unique_ptr<ServerTone> systemTone_;
    std::unique_ptr<ServerTone> micTone_;
    std::unique_ptr<testing::ToneListener> systemListener_;
    std::unique_ptr<testing::ToneListener> micListener_;
};

// A track that meta.json claims holds its tone, the microphone's or the system's, from shortly after the start to
// shortly before `seconds` (a microphone that never connected records no tone); one that it does not claim holds no
// sound at all.
void expectSoundAsClaimed(const std::filesystem::path& package, const nlohmann::json& meta, double seconds) {
    struct Track {
        const char* claim;
        std::filesystem::path file;
        double hz;
    };
    for (const Track& track : {Track{"hasMicrophone", package / package::kMicrophoneFile, kMicHz},
                               Track{"hasSystemAudio", package / package::kScreenFile, kSystemHz}}) {
        SCOPED_TRACE(track.claim);
        if (!meta.value(track.claim, false)) {
            EXPECT_FALSE(media::trackHoldsSamples(track.file, media::TrackKind::audio)) << "holds sound unclaimed";
            continue;
        }
        ASSERT_TRUE(media::trackHoldsSamples(track.file, media::TrackKind::audio)) << "claimed, holds no sound";
        const media::StereoSamples sound = testing::decodeAudio(track.file, 0);
        EXPECT_GT(testing::toneAmplitude(sound, track.hz, 0.3, seconds - 0.1), kHeardAmplitude)
            << "the tone is not in it";
    }
}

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

void RecordingDiskTest::expectStoppedWhileItFits(const std::filesystem::path& package) {
    ASSERT_TRUE(session_->packageTrouble());
    EXPECT_EQ(session_->packageTrouble()->kind, PackageTrouble::Kind::roomRunningOut);
    ASSERT_TRUE(session_->lastCaptureReport());
    EXPECT_FALSE(session_->lastCaptureReport()->interrupted) << *session_->lastCaptureReport()->interruptReason;
    EXPECT_TRUE(session_->endedSideStreams().empty()) << "a side stream's writer failed";
    const nlohmann::json meta = testing::metaJsonOf(package);
    ASSERT_TRUE(meta.is_object());
    EXPECT_EQ(meta.value("interruptReason", ""), session_->packageTrouble()->text);
    expectNoRoomLeft(package);
    expectReadersAgree(package);
    EXPECT_NEAR(screenMovieLength(package).value_or(0), meta.value("duration", 0.0), 0.1)
        << "the picture lasts to the stop";
}

// Another program fills the disk at each moment of a fragment: before the first one reached the disk, just after
// a cut, late in one. The recording stops at once (its disk watch, not a failed write at the next cut), the final
// meta.json tells the disk in the room kept for it, and the torn end of screen.mov is cut off.
TEST_F(RecordingDiskTest, ADiskFilledByAnotherProgramStopsTheRecordingAtOnceAndKeepsWhatIsWhole) {
    TAVIX_WHERE_SMALL_DISKS_MOUNT();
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
        if (moment.sound) {
            ASSERT_NO_FATAL_FAILURE(playTones());
        }
        const double first = startBusyRecording({.microphone = moment.sound, .systemAudio = moment.sound});
        EXPECT_FALSE(session_->micWarning()) << *session_->micWarning();
        // Once the whole fragments the moment comes after are on the disk: on a busy machine a fragment may reach
        // it some time after its cut.
        const std::filesystem::path recording = *session_->packageURL();
        ASSERT_TRUE(waitFor([&] {
            return hostNow() >= first + moment.fillAt &&
                   screenMovieLength(recording).value_or(0) >= moment.keptSeconds - 0.05;
        }));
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
            // The page says so, never that the picture was saved.
            ASSERT_TRUE(session_->cameraWarning());
            EXPECT_NE(session_->cameraWarning()->find("画面没有保存下来"), std::string::npos);
            EXPECT_EQ(session_->cameraWarning()->find("画面已保存"), std::string::npos);
        } else {
            expectReadersAgree(package);
            EXPECT_GE(screenMovieLength(package).value_or(0), moment.keptSeconds - 0.05);
        }
        if (moment.sound) {
            // A sound track is claimed only when it kept its sound. The system's sound went into screen.mov's whole
            // fragments; the microphone's fragment lasts longer than what was recorded (10 s), so its file kept
            // nothing when the disk filled (it is written first at the stop, onto the full disk), and the page
            // names it.
            ASSERT_GT(MicrophoneRecorder::kMovieFragmentInterval, moment.fillAt + 1);
            EXPECT_TRUE(meta.value("hasSystemAudio", false)) << meta.dump();
            EXPECT_FALSE(meta.value("hasMicrophone", true)) << meta.dump();
            expectSoundAsClaimed(package, meta, screenMovieLength(package).value_or(0));
            EXPECT_NE(meta.value("interruptReason", "").find("麦克风："), std::string::npos) << meta.dump();
            ASSERT_TRUE(session_->cameraWarning());
            EXPECT_NE(session_->cameraWarning()->find("没有录下任何声音。画面已保存，但这部分素材没有保存下来。"),
                      std::string::npos)
                << *session_->cameraWarning();
        }
        SessionFixture::TearDown();
        disk_.reset();
        makeSession({}, kFragmentSeconds);
    }
}

// A disk that is full when the recording starts: it says so plainly, and nothing is left behind.
TEST_F(RecordingDiskTest, ADiskFullFromTheStartSaysSoAndKeepsNothing) {
    TAVIX_WHERE_SMALL_DISKS_MOUNT();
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
    TAVIX_WHERE_SMALL_DISKS_MOUNT();
    ASSERT_NO_FATAL_FAILURE(libraryOnDisk(4 << 20));
    ASSERT_NO_FATAL_FAILURE(playTones());
    startBusyRecording({.microphone = true, .systemAudio = true});
    ASSERT_FALSE(session_->micWarning()) << *session_->micWarning();
    // What the recording may still write before the watch stops it: about a second of it.
    const int64_t margin = PackageWatch::marginBytes(captureBitRate(RecordingSession::kBppCoefficient, 320, 180, 60));
    disk_->fill(margin + 48 * 1024);
    ASSERT_EQ(waitForTheEnd(), Case::finished) << session_->state().debugText();
    const std::filesystem::path package = session_->state().package();

    ASSERT_NO_FATAL_FAILURE(expectStoppedWhileItFits(package));
    EXPECT_GT(disk_->availableBytes(), 0);
    const nlohmann::json meta = testing::metaJsonOf(package);
    EXPECT_TRUE(meta.value("hasMicrophone", false));
    EXPECT_TRUE(meta.value("hasSystemAudio", false));
    expectSoundAsClaimed(package, meta, meta.value("duration", 0.0));
}

// A full-HD display: a recording's nominal rate, not the margin's floor, sets most of its disk watch's margin.
class RecordingDiskAtFullHdTest : public RecordingDiskTest {
protected:
    RecordingDiskAtFullHdTest() : RecordingDiskTest(1920, 1080) {}
};

// The room falls below what the recording holds, the margin's floor and a second of the recording's nominal rate
// (what its recorders may write while they stop): the watch stops the recording at its next look, and what the
// recording writes until it has stopped still fits. A margin too small for the rate (taken from another picture
// size, or for too short a time) would let it record on; at 320 x 180 a second of the rate is some 20 KB, lost in
// the floor.
TEST_F(RecordingDiskAtFullHdTest, TheDiskWatchKeepsTheMarginForTheRecordingsRate) {
    TAVIX_WHERE_SMALL_DISKS_MOUNT();
    const int64_t secondOfTheRate = captureBitRate(RecordingSession::kBppCoefficient, 1920, 1080, 60) / 8;
    ASSERT_NO_FATAL_FAILURE(libraryOnDisk(24 << 20));
    startBusyRecording({.microphone = true, .systemAudio = true});
    spin(0.5);
    disk_->fill(PackageWatch::kMarginFloorBytes + secondOfTheRate + session_->engine().unwrittenBytes() +
                session_->mic().unwrittenBytes());
    const double filled = hostNow();
    ASSERT_TRUE(waitFor([&] { return session_->state().kind() != Case::recording; }, 10));
    EXPECT_LT(hostNow() - filled, 1.0) << "the watch did not stop the recording at its next look";
    ASSERT_EQ(waitForTheEnd(), Case::finished) << session_->state().debugText();
    const std::filesystem::path package = session_->state().package();

    expectStoppedWhileItFits(package);
}

// A disk with less room than a recording needs (its final meta.json's and its disk watch's margin), whether none,
// less than meta.json's, or less than the margin for its rate: the start is refused with the disk's words, before
// anything records, and nothing is left behind. With the room, it starts.
TEST_F(RecordingDiskTest, ADiskWithoutTheRoomARecordingNeedsRefusesTheStart) {
    TAVIX_WHERE_SMALL_DISKS_MOUNT();
    const int64_t margin = PackageWatch::marginBytes(captureBitRate(RecordingSession::kBppCoefficient, 320, 180, 60));
    const int64_t kept = int64_t(OpenPackageFolder::kRoomBytes);
    struct Room {
        const char* name;
        int64_t leave;
        bool starts;
    };
    const Room cases[] = {
        {"no room at all", 0, false},
        {"less than meta.json's room", 40 << 10, false},
        {"meta.json's room and the margin's floor, not the margin for the rate",
         kept + PackageWatch::kMarginFloorBytes + (8 << 10), false},
        {"room to spare", kept + margin + (1 << 20), true},
    };
    for (const Room& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(libraryOnDisk(8 << 20));
        disk_->fill(c.leave);
        start({.microphone = true, .systemAudio = true});
        ASSERT_TRUE(waitFor([&] { return session_->state().kind() != Case::preparing; }));
        if (c.starts) {
            EXPECT_EQ(session_->state().kind(), Case::recording) << session_->state().debugText();
        } else {
            ASSERT_EQ(session_->state().kind(), Case::failed);
            EXPECT_TRUE(session_->state().message().starts_with("磁盘空间不足：录制库所在的磁盘只剩 "))
                << session_->state().message();
            EXPECT_NE(session_->state().message().find("开始录制至少要有"), std::string::npos);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(libraryRoot()), {}), 1) << "only the filler";
        }
        SessionFixture::TearDown();
        disk_.reset();
        makeSession({}, kFragmentSeconds);
    }
}

// The figure a refusal names, in bytes ("1.9 MB" -> 1900000); none when the text names none.
std::optional<int64_t> figureNamed(const std::string& refusal) {
    const std::string before = "开始录制至少要有 ";
    const size_t at = refusal.find(before);
    if (at == std::string::npos) return std::nullopt;
    std::istringstream figure(refusal.substr(at + before.size()));
    double value = 0;
    std::string unit;
    if (!(figure >> value >> unit)) return std::nullopt;
    const double unitBytes = unit == "KB" ? 1e3 : unit == "MB" ? 1e6 : unit == "GB" ? 1e9 : 0;
    if (unitBytes == 0) return std::nullopt;
    return int64_t(std::llround(value * unitBytes));
}

// The disk has less room than the recording chosen needs, from none to a little less: every refusal names one figure
// for the scope, sound and camera chosen, and the room the disk had before the start (the room kept for meta.json
// and the recorders' first bytes are the start's own), never more than it had; nothing is left behind. A user who
// frees the room the refusal asked for can start. A region with a camera needs another figure than the display with
// sound, and has one of its own.
TEST_F(RecordingDiskTest, EveryRefusalOfAStartNamesOneFigureAndTheRoomTheDiskHad) {
    TAVIX_WHERE_SMALL_DISKS_MOUNT();
    struct Choice {
        const char* name;
        StartOptions options;
    };
    const Choice choices[] = {
        {"the display with sound", {.microphone = true, .systemAudio = true}},
        {"a region with a camera", {.scope = CaptureScope::region(displayID(), {40, 40, 160, 90}), .camera = true}},
    };
    std::set<int64_t> figures;
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.name);
        std::optional<int64_t> figure;
        // The last a little less than needed: the figure is rounded up by less than 100 KB.
        std::vector<int64_t> leaves = {0, 40 << 10, 500 << 10, int64_t(1.1 * (1 << 20)), 0};
        for (size_t i = 0; i < leaves.size(); ++i) {
            const int64_t leave = i + 1 < leaves.size() ? leaves[i] : figure.value_or(0) - 120'000;
            SCOPED_TRACE(leave);
            ASSERT_NO_FATAL_FAILURE(libraryOnDisk(8 << 20));
            disk_->fill(leave);
            const int64_t room = disk_->availableBytes();
            start(choice.options);
            ASSERT_TRUE(waitFor([&] { return session_->state().kind() != Case::preparing; }));
            ASSERT_EQ(session_->state().kind(), Case::failed) << session_->state().debugText();
            const std::string refusal = session_->state().message();
            EXPECT_TRUE(refusal.starts_with("磁盘空间不足：录制库所在的磁盘只剩 " +
                                            text::fileSizeText(room, text::SizeRounding::down) + "，开始录制至少要有 "))
                << refusal << " (" << room << " bytes)";
            EXPECT_TRUE(refusal.ends_with(" 可用空间。清理出空间，或换一个保存位置后再试。")) << refusal;
            const std::optional<int64_t> named = figureNamed(refusal);
            ASSERT_TRUE(named) << refusal;
            EXPECT_GT(*named, room);
            if (figure) {
                EXPECT_EQ(*named, *figure) << refusal;
            }
            figure = figure.value_or(*named);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(libraryRoot()), {}), 1) << "only the filler";
            SessionFixture::TearDown();
            disk_.reset();
            makeSession({}, kFragmentSeconds);
        }
        ASSERT_TRUE(figure);
        figures.insert(*figure);
        ASSERT_NO_FATAL_FAILURE(libraryOnDisk(8 << 20));
        disk_->fill(*figure + (8 << 10));
        ASSERT_GE(disk_->availableBytes(), *figure);
        start(choice.options);
        ASSERT_TRUE(waitFor([&] { return session_->state().kind() != Case::preparing; }));
        EXPECT_EQ(session_->state().kind(), Case::recording) << "refused again: " << session_->state().debugText();
        SessionFixture::TearDown();
        disk_.reset();
        makeSession({}, kFragmentSeconds);
    }
    EXPECT_EQ(figures.size(), 2u) << "the figure does not follow what was chosen";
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

// The package folder deleted, or moved to another disk (copied there, then deleted here), while recording: nothing
// the recording writes can be reached any more, so it ends at once, as for a full disk, and the page says the
// recording is lost; the copy elsewhere is left as it is.
TEST_F(RecordingDiskTest, APackageFolderGoneWhileRecordingEndsTheRecordingAtOnce) {
    TAVIX_WHERE_SMALL_DISKS_MOUNT();
    for (const bool copiedElsewhere : {false, true}) {
        SCOPED_TRACE(copiedElsewhere ? "moved to another disk" : "deleted");
        ASSERT_NO_FATAL_FAILURE(libraryOnDisk(32 << 20));
        startBusyRecording({.microphone = true});
        spin(0.5);
        const std::filesystem::path package = *session_->packageURL();
        const std::filesystem::path elsewhere = folder_ / "Elsewhere" / package.filename();
        if (copiedElsewhere) {
            std::filesystem::create_directories(elsewhere.parent_path());
            std::filesystem::copy(package, elsewhere, std::filesystem::copy_options::recursive);
        }
        std::filesystem::remove_all(package);
        const double gone = hostNow();
        ASSERT_TRUE(waitFor([&] { return session_->state().kind() == Case::failed; }, 10))
            << session_->state().debugText();
        EXPECT_LT(hostNow() - gone, 2.0) << "not at once";
        EXPECT_TRUE(session_->state().message().starts_with("这段录制已丢失：")) << session_->state().message();
        ASSERT_TRUE(session_->packageTrouble());
        EXPECT_EQ(session_->packageTrouble()->kind, PackageTrouble::Kind::gone);
        EXPECT_FALSE(std::filesystem::exists(package));
        if (copiedElsewhere) {
            EXPECT_TRUE(std::filesystem::exists(elsewhere / package::kScreenFile));
        }
        SessionFixture::TearDown();
        disk_.reset();
        std::filesystem::remove_all(folder_ / "Elsewhere");
        makeSession({}, kFragmentSeconds);
    }
}

}  // namespace
}  // namespace tavix
