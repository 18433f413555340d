#include "platform/media/CaptureWriter.h"

#include "platform/media/AudioReader.h"
#include "platform/media/PlayableLength.h"
#include "platform/media/VideoFrameReader.h"
#include "platform/media/WholeFragments.h"
#include "base/concurrency/HostClock.h"
#include "support/FileSizeLimit.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <random>
#include <thread>

namespace tavix::media {
namespace {

using testing::ScratchFolder;

constexpr double kStart = 1000.0;  // host seconds of the session start; any clock value will do
constexpr int kWidth = 64;
constexpr int kHeight = 48;

CaptureVideoSettings smallVideo(int width = kWidth, int height = kHeight) {
    return {VideoCodec::hevc, width, height, 60, 200'000, 120, "ultrafast"};
}

// A BGRA picture of one numbered colour (MediaFixtures' numbering survives lossy coding).
struct Picture {
    std::vector<uint8_t> pixels;
    int width;
    int height;

    Picture(int n, int width = kWidth, int height = kHeight)
        : pixels(size_t(width) * height * 4), width(width), height(height) {
        const auto colour = testing::numberColour(n);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = colour[2];
            pixels[i + 1] = colour[1];
            pixels[i + 2] = colour[0];
        }
    }
    PictureView view() const { return {pixels.data(), width, height, width * 4, PixelOrder::bgra}; }
};

// Appends once the input has room: for tests whose subject is the file, not the drops.
void appendWhenReady(CaptureVideoInput& input, const PictureView& picture, double pts) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!input.isReadyForMoreMediaData()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the input never became ready";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(input.append(picture, pts)) << pts;
}

struct StartedWriter {
    std::unique_ptr<CaptureWriter> writer;
    CaptureVideoInput* video = nullptr;
};

StartedWriter startVideoWriter(const std::filesystem::path& path, const CaptureVideoSettings& settings,
                               std::optional<double> fragmentInterval) {
    auto writer = makeAssetWriter(path, Container::mov);
    EXPECT_TRUE(writer) << writer.error().message;
    if (!writer) return {};
    if (fragmentInterval) (*writer)->setMovieFragmentInterval(*fragmentInterval);
    auto video = (*writer)->addVideoInput(settings);
    EXPECT_TRUE(video) << video.error().message;
    EXPECT_EQ((*writer)->status(), WriterStatus::unknown);
    EXPECT_TRUE((*writer)->startWriting());
    EXPECT_EQ((*writer)->status(), WriterStatus::writing);
    return {std::move(*writer), video ? *video : nullptr};
}

TEST(CaptureWriterTest, FramesLandAtTheirTimeAfterTheSessionStartWithKeyFramesAtMostTwoSecondsApart) {
    ScratchFolder folder;
    const auto path = folder / "screen.mov";
    auto [writer, video] = startVideoWriter(path, smallVideo(), 10.0);
    ASSERT_TRUE(video);
    EXPECT_FALSE(video->append(Picture(0).view(), kStart)) << "nothing is taken before the session starts";
    writer->startSession(kStart);
    EXPECT_FALSE(video->append(Picture(0).view(), kStart - 0.01)) << "nor from before its start";
    EXPECT_FALSE(video->append(Picture(0, 32, 32).view(), kStart)) << "nor a picture of another size";

    // One dense second, sparse frames while the screen barely changes, then dense again.
    std::vector<double> times;
    for (int i = 0; i < 60; ++i) times.push_back(i / 60.0);
    for (double t = 1.25; t <= 4.0; t += 0.25) times.push_back(t);
    for (int i = 1; i <= 30; ++i) times.push_back(4.0 + i / 60.0);
    for (size_t i = 0; i < times.size(); ++i) appendWhenReady(*video, Picture(int(i % 256)).view(), kStart + times[i]);
    ASSERT_TRUE(writer->finishWriting());
    EXPECT_EQ(writer->status(), WriterStatus::completed);

    auto stream = testing::probeVideoStream(path);
    EXPECT_EQ(stream["codec_name"], "hevc");
    EXPECT_EQ(stream["codec_tag_string"], "hvc1");
    EXPECT_EQ(stream["width"], "64");
    EXPECT_EQ(stream["color_primaries"], "bt709");
    EXPECT_NEAR(std::stod(stream["start_time"]), 0, 1e-9);
    const auto packets = testing::probeVideoPackets(path);
    ASSERT_EQ(packets.size(), times.size());
    double lastKey = 0;
    for (size_t i = 0; i < packets.size(); ++i) {
        EXPECT_NEAR(packets[i].ptsSeconds, times[i], 1e-4) << i;
        if (!packets[i].key) continue;
        EXPECT_LE(packets[i].ptsSeconds - lastKey, 2.0 + 1e-6) << i;
        lastKey = packets[i].ptsSeconds;
    }
    EXPECT_TRUE(packets.front().key);
    EXPECT_LE(times.back() - lastKey, 2.0);

    auto reader = VideoFrameReader::open(path);
    ASSERT_TRUE(reader) << reader.error().message;
    for (size_t i = 0; i < times.size(); ++i) {
        auto frame = reader->next();
        ASSERT_TRUE(frame && *frame) << i;
        ASSERT_EQ(testing::frameNumberOf((*frame)->image.pixel(32, 24)), int(i % 256)) << i;
    }
}

TEST(CaptureWriterTest, AFullQueueRefusesAtOnceAndEverythingTakenIsWritten) {
    // 720p pictures convert much faster than they encode, so appending without pause fills the queue.
    ScratchFolder folder;
    const auto path = folder / "busy.mov";
    auto [writer, video] = startVideoWriter(path, smallVideo(1280, 720), std::nullopt);
    ASSERT_TRUE(video);
    writer->startSession(kStart);
    const Picture picture(5, 1280, 720);
    int taken = 0, refused = 0;
    for (int i = 0; i < 40; ++i) (video->append(picture.view(), kStart + i / 60.0) ? taken : refused)++;
    EXPECT_GT(refused, 0) << taken;
    ASSERT_TRUE(writer->finishWriting());
    EXPECT_EQ(testing::probeVideoPackets(path).size(), size_t(taken));
}

TEST(CaptureWriterTest, AFileThatCannotGrowFailsTheWriterWithAReasonForTheUser) {
    ScratchFolder folder;
    const auto path = folder / "screen.mov";
    CaptureVideoSettings settings = smallVideo(320, 240);
    settings.bitRate = 20'000'000;
    auto [writer, video] = startVideoWriter(path, settings, std::nullopt);
    ASSERT_TRUE(video);
    writer->startSession(kStart);
    tavix::testing::FileSizeLimit limit(64 * 1024);
    std::mt19937 random(3);
    Picture noise(0, 320, 240);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0; writer->status() == WriterStatus::writing; ++i) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "writing past the limit must fail";
        for (auto& byte : noise.pixels) byte = uint8_t(random());
        if (video->isReadyForMoreMediaData()) video->append(noise.view(), kStart + i / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(writer->status(), WriterStatus::failed);
    ASSERT_TRUE(writer->error());
    EXPECT_EQ(writer->error()->message, "screen.mov 超过了系统允许的文件大小，无法继续写入");
    EXPECT_FALSE(video->append(noise.view(), kStart + 100)) << "a failed writer takes nothing";
    const auto finished = writer->finishWriting();
    ASSERT_FALSE(finished);
    EXPECT_EQ(finished.error(), *writer->error());
}

TEST(CaptureWriterTest, AWriterForAPlaceThatCannotHoldAFileFails) {
    ScratchFolder folder;
    std::ofstream(folder / "plain-file") << "x";
    const auto writer = makeAssetWriter(folder / "plain-file" / "screen.mov", Container::mov);
    ASSERT_FALSE(writer);
    EXPECT_NE(writer.error().message.find("Not a directory"), std::string::npos) << writer.error().message;
    EXPECT_FALSE(std::filesystem::exists(folder / "plain-file" / "screen.mov"));

    auto odd = makeAssetWriter(folder / "odd.mov", Container::mov);
    ASSERT_TRUE(odd);
    EXPECT_FALSE((*odd)->addVideoInput(smallVideo(63, 48))) << "an encoder that cannot open is refused";
}

double rms(const std::vector<float>& samples, double fromSeconds, double toSeconds) {
    const size_t from = size_t(fromSeconds * 48000), to = std::min(samples.size(), size_t(toSeconds * 48000));
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += samples[i] * samples[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

TEST(CaptureWriterTest, AudioRunsFromTheSessionStartWithSilenceWhereBuffersWereMissing) {
    ScratchFolder folder;
    const auto path = folder / "mic.m4a";
    auto writer = makeAssetWriter(path, Container::m4a);
    ASSERT_TRUE(writer) << writer.error().message;
    auto audio = (*writer)->addAudioInput(CaptureAudioSettings{AacEncoderSettings{48000, 1, 128000}});
    ASSERT_TRUE(audio) << audio.error().message;
    ASSERT_TRUE((*writer)->startWriting());
    (*writer)->startSession(kStart);

    // 10 ms buffers of a 1 kHz tone from 5 ms before the start to 1 s, then nothing for 0.3 s, then 0.5 s more.
    constexpr int kFrames = 480;
    std::vector<float> tone(kFrames);
    for (int i = 0; i < kFrames; ++i) tone[i] = 0.5f * float(std::sin(2 * std::numbers::pi * 1000 * i / 48000.0));
    const auto feed = [&](double from, double to) {
        for (double t = from; t < to - 1e-9; t += 0.01) {
            while (!(*audio)->isReadyForMoreMediaData()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_TRUE((*audio)->append(tone.data(), kFrames, kStart + t)) << t;
        }
    };
    feed(-0.005, 1.0);
    feed(1.3, 1.8);
    ASSERT_TRUE((*writer)->finishWriting());

    auto reader = AudioReader::open(path);
    ASSERT_TRUE(reader) << reader.error().message;
    EXPECT_NEAR(reader->startSeconds(), 0, 1e-3);
    StereoSamples samples;
    while (true) {
        auto more = reader->read(samples);
        ASSERT_TRUE(more) << more.error().message;
        if (!*more) break;
    }
    EXPECT_NEAR(samples.size() / 48000.0, 1.8, 0.03);
    EXPECT_NEAR(rms(samples.left, 0.0, 0.95), 0.5 / std::sqrt(2), 0.05);
    EXPECT_LT(rms(samples.left, 1.05, 1.25), 0.01);
    EXPECT_NEAR(rms(samples.left, 1.35, 1.75), 0.5 / std::sqrt(2), 0.05);
}

// A writer of a movie of picture and sound, as screen.mov's with system audio, writing since kStart.
struct StartedMovieWriter {
    std::unique_ptr<CaptureWriter> writer;
    CaptureVideoInput* video = nullptr;
    CaptureAudioInput* audio = nullptr;
};

StartedMovieWriter startMovieWriter(const std::filesystem::path& path, bool fragmentsOnRequest) {
    auto writer = makeAssetWriter(path, Container::mov);
    EXPECT_TRUE(writer) << writer.error().message;
    if (!writer) return {};
    (*writer)->setMovieFragmentInterval(10.0);
    if (fragmentsOnRequest) (*writer)->cutFragmentsOnRequest();
    auto video = (*writer)->addVideoInput(smallVideo());
    auto audio = (*writer)->addAudioInput(CaptureAudioSettings{AacEncoderSettings{48000, 2, 160000}});
    EXPECT_TRUE(video && audio);
    if (!video || !audio) return {};
    EXPECT_TRUE((*writer)->startWriting());
    (*writer)->startSession(kStart);
    return {std::move(*writer), *video, *audio};
}

// screen.mov with system audio: the AAC encoder's priming must not push the pictures or the sound later.
TEST(CaptureWriterTest, PicturesAndSoundOfOneMovieLandAtTheirTimes) {
    ScratchFolder folder;
    const auto path = folder / "screen.mov";
    auto [writer, video, audio] = startMovieWriter(path, false);
    ASSERT_TRUE(writer && video && audio);
    // 10 ms blocks of silence, a 1 kHz tone from 0.3 s; a picture at 0, 0.5 and 1 s.
    constexpr int kFrames = 480;
    constexpr double kToneAt = 0.3;
    for (int block = 0; block < 120; ++block) {
        const double t = block * 0.01;
        std::vector<float> samples(size_t(kFrames) * 2);
        for (int i = 0; i < kFrames; ++i) {
            const double time = t + double(i) / 48000;
            const float value = time >= kToneAt ? 0.5f * float(std::sin(2 * std::numbers::pi * 1000 * time)) : 0.0f;
            samples[size_t(i) * 2] = samples[size_t(i) * 2 + 1] = value;
        }
        while (!audio->isReadyForMoreMediaData()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(audio->append(samples.data(), kFrames, kStart + t));
        if (block % 50 == 0) appendWhenReady(*video, Picture(block / 50).view(), kStart + t);
    }
    ASSERT_TRUE(writer->finishWriting());

    const auto packets = testing::probeVideoPackets(path);
    ASSERT_EQ(packets.size(), 3u);
    for (size_t i = 0; i < packets.size(); ++i) EXPECT_NEAR(packets[i].ptsSeconds, 0.5 * double(i), 1e-4) << i;
    auto reader = AudioReader::open(path);
    ASSERT_TRUE(reader) << reader.error().message;
    EXPECT_NEAR(reader->startSeconds(), 0, 1e-3);
    StereoSamples samples;
    while (true) {
        auto more = reader->read(samples);
        ASSERT_TRUE(more) << more.error().message;
        if (!*more) break;
    }
    size_t onset = 0;
    while (onset < samples.left.size() && std::abs(samples.left[onset]) < 0.1f) ++onset;
    EXPECT_NEAR(double(onset) / 48000, kToneAt, 0.002) << "the tone begins where it was played";
}

// A movie of picture and sound whose fragments are cut on request, as screen.mov's are: once both inputs have
// written what they were given before the cut, that fragment is on disk whole while the writer goes on: every
// picture appended before it (none waits in the encoder, however few came), the last one lasting as long as its
// packet says, and the sound up to the cut but for the AAC encoder's last frames. What comes after it waits for
// the next. As the screen capture does, the last picture is carried to the cut and the next fragment begins
// with it at the cut's time, so that the picture's time runs on across it.
TEST(CaptureWriterTest, AFragmentCutOnRequestPutsEveryPictureAndTheSoundBeforeItOnDisk) {
    ScratchFolder folder;
    const auto path = folder / "screen.mov";
    auto [writer, video, audio] = startMovieWriter(path, true);
    ASSERT_TRUE(writer && video && audio);
    // A picture every 0.3 s (a screen that changes now and then), sound in 10 ms blocks, for 1.5 s.
    constexpr int kFrames = 480;
    const std::vector<float> sound(size_t(kFrames) * 2, 0.25f);
    for (int block = 0; block < 150; ++block) {
        const double t = block * 0.01;
        if (block % 30 == 0) appendWhenReady(*video, Picture(block / 30).view(), kStart + t);
        while (!audio->isReadyForMoreMediaData()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(audio->append(sound.data(), kFrames, kStart + t));
    }
    appendWhenReady(*video, Picture(4).view(), kStart + 1.5 - 1.0 / 60);
    writer->cutFragment();
    appendWhenReady(*video, Picture(4).view(), kStart + 1.5);
    appendWhenReady(*video, Picture(9).view(), kStart + 1.6);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!playableSeconds(path) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(playableSeconds(path)) << "no fragment on disk";
    const auto onDisk = testing::probeVideoPackets(path);
    ASSERT_EQ(onDisk.size(), 6u) << "every picture before the cut, none after it";
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(onDisk[i].ptsSeconds, 0.3 * double(i), 1e-4) << i;
    const testing::MovieReach reach = testing::probeMovieReach(path);
    EXPECT_NEAR(reach.lastPicture.value_or(0), 1.5 - 1.0 / 60, 1e-3);
    const double soundEnd = reach.soundEnd.value_or(0);
    EXPECT_GT(soundEnd, 1.5 - 0.1);
    EXPECT_LE(soundEnd, 1.5 + 1e-3);

    ASSERT_TRUE(writer->finishWriting());
    const auto packets = testing::probeVideoPackets(path);
    ASSERT_EQ(packets.size(), 8u);
    EXPECT_NEAR(packets[6].ptsSeconds, 1.5, 1e-4);
    EXPECT_NEAR(packets.back().ptsSeconds, 1.6, 1e-4);
    auto reader = VideoFrameReader::open(path);
    ASSERT_TRUE(reader) << reader.error().message;
    VideoFrame frame;
    ASSERT_TRUE(reader->frameOnDisplayAt(1.3, frame).value_or(false));
    EXPECT_EQ(testing::frameNumberOf(frame.image.pixel(32, 24)), 4);
    ASSERT_TRUE(reader->frameOnDisplayAt(1.7, frame).value_or(false));
    EXPECT_EQ(testing::frameNumberOf(frame.image.pixel(32, 24)), 9);
}

// Where a screen recording's pictures meet, appended as the screen capture appends them: a late tick and the one
// on time, one time twice, a fragment's last picture within a frame of the cut and 2 ms before it, a picture
// held back for a busy moment and the copy of it carried to the cut, the static tail just after the last
// picture. Pictures closer than kMinPictureGapSeconds become one, the newer, and each fragment's last picture
// lasts until the next one's first: the times in the file rise by the gap at least, the muxer moves none, the
// next fragment begins at the cut, and each moment shows its newest picture.
TEST(CaptureWriterTest, PicturesCloserThanTheSmallestGapBecomeOneAndEachFragmentRunsIntoTheNext) {
    constexpr int kCut = -1;
    struct Moment {
        double seconds;
        int picture;  // kCut: the fragment is cut at that time
    };
    std::vector<Moment> moments;
    for (int i = 0; i <= 28; ++i) {
        moments.push_back({i / 60.0, i});
        if (i == 12) moments.push_back({i / 60.0 + 0.001, 100});
        if (i == 18) moments.push_back({i / 60.0, 101});
    }
    const double heldBack = 1.0 - 1 / 60.0 - 0.00065;
    moments.insert(moments.end(), {
                                      // The last picture within a frame of the cut.
                                      {0.5 - 0.0164, 102},
                                      {0.5, kCut},
                                      {0.5, 103},
                                      {0.5 + 1 / 60.0, 104},
                                      {0.55, 105},
                                      // Held back, carried to the cut, appended again at it.
                                      {heldBack, 106},
                                      {1.0 - 1 / 60.0, 106},
                                      {1.0, kCut},
                                      {1.0, 106},
                                      // 2 ms before the cut.
                                      {1.2, 107},
                                      {1.498, 108},
                                      {1.5, kCut},
                                      {1.5, 109},
                                      // The static tail.
                                      {1.65, 110},
                                      {1.652, 110},
                                  });
    // Which picture each moment shows.
    const std::vector<std::pair<double, int>> shown{{0.205, 100}, {0.305, 101}, {0.49, 102}, {0.505, 103}, {0.99, 106},
                                                    {1.003, 106}, {1.499, 108}, {1.51, 109}, {1.66, 110}};

    ScratchFolder folder;
    const auto path = folder / "screen.mov";
    ::testing::internal::CaptureStderr();
    {
        auto [writer, video, audio] = startMovieWriter(path, true);
        ASSERT_TRUE(writer && video && audio);
        constexpr int kFrames = 480;
        const std::vector<float> sound(size_t(kFrames) * 2, 0.25f);
        double soundUntil = 0;
        // As the capture does: the sound heard before a moment, then the moment.
        auto soundBefore = [&](double seconds) {
            for (; soundUntil < seconds; soundUntil += 0.01) {
                while (!audio->isReadyForMoreMediaData()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ASSERT_TRUE(audio->append(sound.data(), kFrames, kStart + soundUntil));
            }
        };
        for (const Moment& moment : moments) {
            soundBefore(moment.seconds);
            if (moment.picture == kCut)
                writer->cutFragment();
            else
                EXPECT_TRUE(video->appendEvenIfBusy(Picture(moment.picture).view(), kStart + moment.seconds))
                    << moment.seconds;
        }
        soundBefore(1.67);
        ASSERT_TRUE(writer->finishWriting());
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::muxerTimingWarnings(log), std::vector<std::string>{});

    const testing::PictureSpacing spacing = testing::probePictureSpacing(path);
    EXPECT_EQ(spacing.notIncreasing, 0u);
    EXPECT_GE(spacing.smallestStep, kMinPictureGapSeconds - 2e-5);
    // Each fragment begins at its cut (the last, 2 ms after a picture, one gap after that picture at most).
    const auto packets = testing::probeVideoPackets(path);
    for (const auto& [cut, latest] : {std::pair{0.5, 0.5}, {1.0, 1.0}, {1.5, 1.498 + kMinPictureGapSeconds}})
        EXPECT_TRUE(std::ranges::any_of(
            packets,
            [&](const auto& packet) { return packet.ptsSeconds > cut - 2e-5 && packet.ptsSeconds < latest + 2e-5; }))
            << "no picture at the cut at " << cut;
    auto reader = VideoFrameReader::open(path);
    ASSERT_TRUE(reader) << reader.error().message;
    for (const auto& [seconds, picture] : shown) {
        VideoFrame frame;
        ASSERT_TRUE(reader->frameOnDisplayAt(seconds, frame).value_or(false)) << seconds;
        EXPECT_EQ(testing::frameNumberOf(frame.image.pixel(32, 24)), picture) << seconds;
    }
}

// The child: writes frames in real time into a file with 1 s fragments until it is killed.
[[noreturn]] void writeUntilKilled(const std::filesystem::path& path) {
    auto writer = makeAssetWriter(path, Container::mov);
    if (!writer) _exit(2);
    (*writer)->setMovieFragmentInterval(1.0);
    auto video = (*writer)->addVideoInput(smallVideo());
    if (!video || !(*writer)->startWriting()) _exit(3);
    const double start = hostNow();
    (*writer)->startSession(start);
    for (int i = 0;; ++i) {
        const double due = start + i / 60.0;
        while (hostNow() < due) std::this_thread::sleep_for(std::chrono::microseconds(500));
        (*video)->append(Picture(i % 256).view(), due);
    }
}

TEST(CaptureWriterTest, AKilledWriterLeavesAFileThatPlaysUpToItsLastFragment) {
    ScratchFolder folder;
    const auto path = folder / "screen.mov";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) writeUntilKilled(path);
    // Killed 2.5 s in, once the first fragment (up to the second key frame) reached the file: a busy
    // machine may encode late.
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2500) ||
           !std::filesystem::exists(path) || std::filesystem::file_size(path) < 1024) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << WEXITSTATUS(status);

    // The first fragment ends at the first key frame a second or more in: everything before it plays.
    const auto packets = testing::probeVideoPackets(path);
    ASSERT_FALSE(packets.empty());
    EXPECT_GE(packets.back().ptsSeconds, 1.0 - 1 / 30.0);
    auto reader = VideoFrameReader::open(path);
    ASSERT_TRUE(reader) << reader.error().message;
    for (size_t i = 0; i < packets.size(); ++i) {
        auto frame = reader->next();
        ASSERT_TRUE(frame && *frame) << i;
    }
}

// A movie as the screen capture writes it: pictures every 1/30 s with their sound, the fragments cut every
// second on request, the last one written by finishWriting. The file's size after each cut reached the disk.
// A cut is made once the picture after it is appended (it says how long the last one before it lasts).
std::vector<uintmax_t> writeFragmentedSeconds(CaptureWriter& writer, CaptureVideoInput& video, CaptureAudioInput& audio,
                                              const std::filesystem::path& path, int seconds) {
    std::vector<uintmax_t> fragmentEnds;
    const std::vector<float> sound(1600 * 2, 0.1f);
    std::optional<uintmax_t> sizeBeforeCut;
    for (int second = 0; second < seconds; ++second) {
        for (int frame = 0; frame < 30; ++frame) {
            const double t = second + frame / 30.0;
            while (!audio.isReadyForMoreMediaData()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_TRUE(audio.append(sound.data(), 1600, kStart + t));
            appendWhenReady(video, Picture(second * 30 + frame).view(), kStart + t);
            if (!sizeBeforeCut) continue;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (std::filesystem::file_size(path) == *sizeBeforeCut && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            fragmentEnds.push_back(std::filesystem::file_size(path));
            sizeBeforeCut.reset();
        }
        if (second == seconds - 1) break;
        sizeBeforeCut = std::filesystem::file_size(path);
        writer.cutFragment();
    }
    return fragmentEnds;
}

// What the readers make of a movie: the length the library and the editor's loader take, and how far the
// pictures that decode reach.
struct ReadersView {
    double stated = 0;   // playablePictureSeconds
    int decoded = 0;     // pictures that decode, from the first
    double reached = 0;  // the time of the last of them, plus a picture's 1/30 s
};

ReadersView readersView(const std::filesystem::path& path) {
    ReadersView view;
    view.stated = playablePictureSeconds(path).value_or(0);
    auto reader = VideoFrameReader::open(path);
    if (!reader) return view;
    while (true) {
        auto frame = reader->next();
        if (!frame || !*frame) break;
        ++view.decoded;
    }
    const auto packets = testing::probeVideoPackets(path);
    if (view.decoded > 0 && size_t(view.decoded) <= packets.size())
        view.reached = packets[size_t(view.decoded) - 1].ptsSeconds + 1 / 30.0;
    return view;
}

// A movie whose writer stopped part-way through a fragment, or through the closing index, at each moment: cut back
// to its whole fragments, every reader agrees on its length and every picture of it decodes.
TEST(WholeFragmentsTest, AMovieTornAtAnyMomentIsCutBackToWhatEveryReaderPlays) {
    ScratchFolder folder;
    const auto whole = folder / "whole.mov";
    auto [writer, video, audio] = startMovieWriter(whole, true);
    ASSERT_TRUE(writer && video && audio);
    const std::vector<uintmax_t> ends = writeFragmentedSeconds(*writer, *video, *audio, whole, 3);
    ASSERT_EQ(ends.size(), 2u);
    ASSERT_TRUE(writer->finishWriting());
    const uintmax_t size = std::filesystem::file_size(whole);
    ASSERT_GT(size, ends[1] + 1000);

    struct Tear {
        const char* moment;
        uintmax_t at;
        double keptSeconds;  // what plays afterwards
    };
    const Tear tears[] = {
        {"in the last fragment's box header", ends[1] + 4, 2},
        {"in the last fragment's index", ends[1] + 200, 2},
        {"in the last fragment's pictures", (ends[1] + size) / 2, 2},
        {"in the first fragment, which the movie's header indexes", ends[0] - 100, 0},
        {"in the closing index after the last fragment", size - 8, 3},
        {"nowhere", size, 3},
    };
    for (const Tear& tear : tears) {
        SCOPED_TRACE(tear.moment);
        const auto torn = folder / "torn.mov";
        std::filesystem::copy_file(whole, torn, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::resize_file(torn, tear.at);
        const int fd = ::open(torn.c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        const auto cut = cutBackToWholeFragments(fd);
        ::close(fd);
        ASSERT_TRUE(cut) << cut.error();
        const uintmax_t kept = std::filesystem::file_size(torn);
        if (tear.keptSeconds == 0) EXPECT_LT(kept, 64u) << "the type box alone";
        if (tear.keptSeconds == 2) EXPECT_EQ(kept, ends[1]);
        const ReadersView view = readersView(torn);
        EXPECT_EQ(view.decoded, int(tear.keptSeconds * 30));
        EXPECT_NEAR(view.reached, tear.keptSeconds, 1e-3);
        EXPECT_NEAR(view.stated, view.reached, 0.02) << "the readers agree";
    }
}

// The disk fills while the last fragment is written at the end of the recording: the writer fails, the file is cut
// back to its whole fragments, and the bytes it held for the file are counted until then.
TEST(WholeFragmentsTest, AWriterThatCannotFinishLeavesItsWholeFragments) {
    ScratchFolder folder;
    const auto path = folder / "screen.mov";
    auto [writer, video, audio] = startMovieWriter(path, true);
    ASSERT_TRUE(writer && video && audio);
    auto unwritten = std::make_shared<UnwrittenBytes>();
    writer->countUnwrittenBytesIn(unwritten);
    const std::vector<uintmax_t> ends = writeFragmentedSeconds(*writer, *video, *audio, path, 3);
    ASSERT_EQ(ends.size(), 2u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (unwritten->bytes() < 1000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(unwritten->bytes(), 1000) << "the last second, not in the file yet";
    EXPECT_EQ(std::filesystem::file_size(path), ends[1]);
    {
        tavix::testing::FileSizeLimit limit(ends[1] + 300);
        const auto finished = writer->finishWriting();
        ASSERT_FALSE(finished);
        EXPECT_EQ(finished.error().message, "screen.mov 超过了系统允许的文件大小，无法继续写入");
    }
    EXPECT_EQ(unwritten->bytes(), 0) << "nothing more will be written";
    EXPECT_EQ(std::filesystem::file_size(path), ends[1]);
    const ReadersView view = readersView(path);
    EXPECT_EQ(view.decoded, 60);
    EXPECT_NEAR(view.stated, view.reached, 0.02);
    EXPECT_NEAR(view.stated, 2, 0.02);
}

}  // namespace
}  // namespace tavix::media
