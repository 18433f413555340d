/*
 * Tests the video writer from start to finished file. Each test starts a writer from small
 * settings and appends frames whose colour encodes their number. It then finishes the writer and
 * reads the file back through the probe helpers, the frame reader or the demuxer. Frames go in
 * through waitForRoom, makePicture and append with increasing indices, and finish comes last.
 * requestCancel and cancel end a writer early, and later appends are refused. The cases cover
 * codec tags and colour metadata, key frame spacing, exact duration, bottom-up rows, I420 planes,
 * a write failure from a size limit, a cancel from another thread, and refused settings.
 */
#include "platform/media/Demuxer.h"
#include "platform/media/VideoFrameReader.h"
#include "platform/media/VideoWriter.h"
#include "support/FileSizeLimit.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <random>
#include <thread>

namespace tavix::media {
namespace {

using tavix::testing::FileSizeLimit;
using testing::ScratchFolder;

// Gives every pixel the colour of number n, stepping four bytes at a time over the whole buffer.
// In rgba, red goes to byte 0 and blue to byte 2; in bgra the two swap, while green stays at byte
// 1 and alpha is always 255. Callers pass the writer's pixel order so the decoded colour maps back
// to n.
void paintNumber(RgbaImage& picture, int n, PixelOrder order) {
    auto colour = testing::numberColour(n);
    for (size_t i = 0; i < picture.pixels.size(); i += 4) {
        picture.pixels[i + (order == PixelOrder::rgba ? 0 : 2)] = colour[0];
        picture.pixels[i + 1] = colour[1];
        picture.pixels[i + (order == PixelOrder::rgba ? 2 : 0)] = colour[2];
        picture.pixels[i + 3] = 255;
    }
}

// 64x48 at 30 fps, always bgra. h264 goes into mp4 and any other codec into mov. The first test
// checks key frames no more than 20 frames apart under these settings.
VideoWriterSettings smallSettings(const std::filesystem::path& path, VideoCodec codec) {
    VideoWriterSettings settings;
    settings.path = path;
    settings.container = codec == VideoCodec::h264 ? Container::mp4 : Container::mov;
    settings.video = VideoEncoderSettings{codec, 64, 48, 30, 400000, 20, true, "ultrafast"};
    settings.pixelOrder = PixelOrder::bgra;
    return settings;
}

// Appends the way the export does: wait for room, then hand the picture over.
void writeNumberedFrames(VideoWriter& writer, int frames, PixelOrder order) {
    // Frame i gets index i and the colour of i, so each decoded frame can be matched to the frame
    // that was appended.
    for (int i = 0; i < frames; ++i) {
        writer.waitForRoom();
        RgbaImage picture = writer.makePicture();
        paintNumber(picture, i, order);
        auto appended = writer.append(std::move(picture), i);
        ASSERT_TRUE(appended) << appended.error().message;
    }
}

// Values the probe must report for one codec and its container.
struct CodecCase {
    VideoCodec codec;
    const char* file;
    const char* codecName;
    const char* profile;
    const char* tag;
};

TEST(VideoWriterTest, WritesTaggedFilesThatDecodeToTheSameFrames) {
    ScratchFolder folder;
    // h264 in mp4 must come out as High profile tagged avc1, and hevc in mov as Main tagged hvc1.
    const CodecCase cases[] = {{VideoCodec::h264, "out.mp4", "h264", "High", "avc1"},
                               {VideoCodec::hevc, "out.mov", "hevc", "Main", "hvc1"}};
    // 45 frames at 30 fps make a 1.5 s movie.
    constexpr int kFrames = 45;
    for (const auto& c : cases) {
        auto settings = smallSettings(folder / c.file, c.codec);
        auto writer = VideoWriter::start(settings);
        ASSERT_TRUE(writer) << writer.error().message;
        writeNumberedFrames(**writer, kFrames, settings.pixelOrder);
        auto finished = (*writer)->finish();
        ASSERT_TRUE(finished) << finished.error().message;
        EXPECT_EQ((*writer)->framesWritten(), kFrames);

        const auto& path = settings.path;
        // The probe returns every field as a string, so numbers are compared as text. The colour
        // tags must say bt709 with limited ("tv") range.
        auto stream = testing::probeVideoStream(path);
        EXPECT_EQ(stream["codec_name"], c.codecName);
        EXPECT_EQ(stream["profile"], c.profile);
        EXPECT_EQ(stream["codec_tag_string"], c.tag);
        EXPECT_EQ(stream["width"], "64");
        EXPECT_EQ(stream["height"], "48");
        EXPECT_EQ(stream["pix_fmt"], "yuv420p");
        EXPECT_EQ(stream["r_frame_rate"], "30/1");
        EXPECT_EQ(stream["color_space"], "bt709");
        EXPECT_EQ(stream["color_primaries"], "bt709");
        EXPECT_EQ(stream["color_transfer"], "bt709");
        EXPECT_EQ(stream["color_range"], "tv");
        auto packets = testing::probeVideoPackets(path);
        // One packet per appended frame, none dropped or duplicated.
        ASSERT_EQ(packets.size(), static_cast<size_t>(kFrames)) << c.file;
        // A value of -1 means no key frame has been seen yet. The first key frame must sit at pts
        // 0. Each later one must come within 20 frames, 20/30 ≈ 0.667 s, of the previous one, with
        // 1e-6 slack for rounding.
        double lastKey = -1;
        for (const auto& packet : packets) {
            if (!packet.key) continue;
            if (lastKey < 0)
                EXPECT_NEAR(packet.ptsSeconds, 0, 1e-6) << "the first frame is a key frame";
            else
                EXPECT_LE(packet.ptsSeconds - lastKey, 20 / 30.0 + 1e-6) << c.file;
            lastKey = packet.ptsSeconds;
        }
        // The last key frame must also be within 20 frames of the end. For example, key frames at
        // 0, 0.667 and 1.333 s leave 0.167 s before the 1.5 s end.
        EXPECT_LE(kFrames / 30.0 - lastKey, 20 / 30.0 + 1e-6) << c.file;

        auto reader = VideoFrameReader::open(path);
        ASSERT_TRUE(reader) << reader.error().message;
        for (int i = 0; i < kFrames; ++i) {
            auto frame = reader->next();
            ASSERT_TRUE(frame && *frame) << i;
            // The centre pixel (32, 24) of the 64x48 frame is read back as a number, and each
            // frame's time must be i/30 s.
            EXPECT_EQ(testing::frameNumberOf((*frame)->image.pixel(32, 24)), i) << c.file;
            EXPECT_NEAR((*frame)->ptsSeconds, i / 30.0, 1e-6) << c.file;
        }
    }
}

struct LengthCase {
    VideoCodec codec;
    int fps;
    int frames;
};

TEST(VideoWriterTest, AMoviesLengthAsReadIsKnownFromItsFrameCount) {
    ScratchFolder folder;
    // Lengths that are no whole number of milliseconds, with the export's B-frames.
    const LengthCase cases[] = {
        {VideoCodec::h264, 30, 7}, {VideoCodec::h264, 60, 61}, {VideoCodec::hevc, 24, 13}, {VideoCodec::hevc, 60, 1}};
    // Each case writes the same file name for its codec, so one case's file replaces the last
    // one's.
    for (const LengthCase& c : cases) {
        auto settings = smallSettings(folder / (c.codec == VideoCodec::h264 ? "length.mp4" : "length.mov"), c.codec);
        settings.video.fps = c.fps;
        settings.video.preset.clear();
        auto writer = VideoWriter::start(settings);
        ASSERT_TRUE(writer) << writer.error().message;
        writeNumberedFrames(**writer, c.frames, settings.pixelOrder);
        ASSERT_TRUE((*writer)->finish());
        auto movie = Demuxer::open(settings.path);
        ASSERT_TRUE(movie);
        // The demuxer's duration must equal movieDurationSeconds exactly, not just closely. For
        // example, 7 frames at 30 fps is 0.2333… s, which is no whole number of milliseconds. The
        // next check keeps that helper within 1 ms of frames/fps.
        EXPECT_EQ(movie->durationSeconds(), movieDurationSeconds(c.frames, c.fps)) << c.frames << " at " << c.fps;
        EXPECT_NEAR(movieDurationSeconds(c.frames, c.fps), double(c.frames) / c.fps, 0.001);
    }
}

TEST(VideoWriterTest, TurnsBottomUpPicturesUpright) {
    ScratchFolder folder;
    auto settings = smallSettings(folder / "flipped.mp4", VideoCodec::h264);
    settings.rowsBottomUp = true;
    auto writer = VideoWriter::start(settings);
    ASSERT_TRUE(writer) << writer.error().message;
    RgbaImage picture = (*writer)->makePicture();
    paintNumber(picture, 0, settings.pixelOrder);
    RgbaImage lowerHalf = picture;  // frame 9's colour in the first rows in memory: the bottom
    paintNumber(lowerHalf, 9, settings.pixelOrder);
    // At 64 pixels × 4 bytes = 256 bytes a row, half of the 12288 bytes is the first 24 rows in
    // memory. With rowsBottomUp, those rows are the bottom half of the picture, so decoded y=44
    // must show 9 and y=4 must show 0.
    std::copy_n(lowerHalf.pixels.begin(), lowerHalf.pixels.size() / 2, picture.pixels.begin());
    ASSERT_TRUE((*writer)->append(std::move(picture), 0));
    ASSERT_TRUE((*writer)->finish());
    auto reader = VideoFrameReader::open(settings.path);
    ASSERT_TRUE(reader);
    auto frame = reader->next();
    ASSERT_TRUE(frame && *frame);
    EXPECT_EQ(testing::frameNumberOf((*frame)->image.pixel(32, 4)), 0) << "top";
    EXPECT_EQ(testing::frameNumberOf((*frame)->image.pixel(32, 44)), 9) << "bottom";
}

TEST(VideoWriterTest, TakesPlanesAsTheyAreBesidePictures) {
    ScratchFolder folder;
    auto settings = smallSettings(folder / "planes.mp4", VideoCodec::h264);
    auto writer = VideoWriter::start(settings);
    ASSERT_TRUE(writer) << writer.error().message;
    constexpr int kFrames = 6;
    // Even frames go in as pictures and odd frames as I420 planes. Planes are converted from the
    // same painted picture using its own stride and pixel order, and both kinds must decode to the
    // right number.
    for (int i = 0; i < kFrames; ++i) {
        RgbaImage picture = (*writer)->makePicture();
        paintNumber(picture, i, settings.pixelOrder);
        if (i % 2 == 0) {
            ASSERT_TRUE((*writer)->append(std::move(picture), i));
            continue;
        }
        I420Image planes = (*writer)->makePlanes();
        ASSERT_EQ(planes.width, 64);
        ASSERT_EQ(planes.height, 48);
        convertToYuv420Bt709(picture.pixels.data(), picture.stride(), settings.pixelOrder, 64, 48, planes.planes());
        ASSERT_TRUE((*writer)->append(std::move(planes), i));
    }
    // Planes half as wide as the writer's 64x48 are refused. The refusal leaves the six frames
    // already appended intact.
    I420Image wrongSize;
    wrongSize.resize(32, 48);
    EXPECT_FALSE((*writer)->append(std::move(wrongSize), kFrames));
    ASSERT_TRUE((*writer)->finish());

    auto reader = VideoFrameReader::open(settings.path);
    ASSERT_TRUE(reader);
    for (int i = 0; i < kFrames; ++i) {
        auto frame = reader->next();
        ASSERT_TRUE(frame && *frame) << i;
        EXPECT_EQ(testing::frameNumberOf((*frame)->image.pixel(32, 24)), i);
    }
}

TEST(VideoWriterTest, AFileThatFailsMidwayEndsWithItsErrorAndNeverBlocks) {
    // A file size limit lets the header through and refuses the file's growth a little later.
    ScratchFolder folder;
    auto settings = smallSettings(folder / "limited.mp4", VideoCodec::h264);
    // A 320x240 picture of random bytes at 20 Mbit/s grows the file quickly, so the 256 KiB limit
    // is passed within the 600-frame budget.
    settings.video.width = 320;
    settings.video.height = 240;
    settings.video.bitRate = 20'000'000;
    auto writer = VideoWriter::start(settings);
    ASSERT_TRUE(writer) << writer.error().message;
    // The limit is set after start, once the header has been written, so only later growth fails.
    FileSizeLimit limit(256 * 1024);
    // A fixed seed makes the noise, and so the file's growth, the same on every run.
    std::mt19937 noise(7);
    std::optional<MediaError> failure;
    for (int i = 0; i < 600 && !failure; ++i) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Readiness is polled with a 10 s deadline instead of waitForRoom, so a writer that stayed
        // not ready fails the test instead of hanging it.
        while (!(*writer)->isReadyForMoreMediaData()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "readiness never came back";
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        RgbaImage picture = (*writer)->makePicture();
        for (auto& byte : picture.pixels) byte = static_cast<uint8_t>(noise());
        if (auto appended = (*writer)->append(std::move(picture), i); !appended) failure = appended.error();
    }
    ASSERT_TRUE(failure) << "writing past the size limit must fail";
    // rfind at position 0 checks a prefix: the message must start with "write <path>: ".
    EXPECT_EQ(failure->message.rfind("write " + settings.path.string() + ": ", 0), 0u) << failure->message;
    // After the failure the writer reports ready, so a producer waiting for room is not left
    // blocked.
    EXPECT_TRUE((*writer)->isReadyForMoreMediaData());
    auto finished = (*writer)->finish();
    ASSERT_FALSE(finished);
    // finish returns the same error the failed append gave.
    EXPECT_EQ(finished.error(), *failure);
}

TEST(VideoWriterTest, ACancelRequestedFromAnotherThreadWakesTheProducer) {
    ScratchFolder folder;
    auto settings = smallSettings(folder / "cancelled.mp4", VideoCodec::h264);
    settings.video.width = 640;
    settings.video.height = 360;
    // With a queue of one 640x360 picture, the producer spends most of its time blocked in
    // waitForRoom, which is where the cancel must reach it.
    settings.queueCapacity = 1;
    auto writer = VideoWriter::start(settings);
    ASSERT_TRUE(writer) << writer.error().message;

    // The producer hands pictures over for as long as the writer takes them: only the cancel ends it.
    std::atomic<int> appended = 0;
    std::promise<MediaError> ended;
    std::thread producer([&] {
        std::mt19937 noise(11);
        for (int64_t i = 0;; ++i) {
            (*writer)->waitForRoom();
            RgbaImage picture = (*writer)->makePicture();
            // Only every 61st byte is randomised, which is enough to vary the pictures without the
            // cost of filling each one.
            for (size_t b = 0; b < picture.pixels.size(); b += 61) picture.pixels[b] = static_cast<uint8_t>(noise());
            // The failed append's error is handed to the main thread through the promise, and the
            // thread then ends. set_value returns void, so it can be returned from the lambda.
            if (auto added = (*writer)->append(std::move(picture), i); !added) return ended.set_value(added.error());
            ++appended;
        }
    });
    while (appended < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    (*writer)->requestCancel();
    auto outcome = ended.get_future();
    const bool woke = outcome.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // The thread is joined before the assertion, so a failed ASSERT cannot leave it joinable.
    producer.join();
    ASSERT_TRUE(woke) << "the producer still waits after the cancel";
    EXPECT_EQ(outcome.get().message, "the writer has stopped");
    (*writer)->cancel();
    auto finished = (*writer)->finish();
    ASSERT_FALSE(finished);
    // After cancel, finish reports the cancel itself and not the producer's error.
    EXPECT_EQ(finished.error().message, "the writer was cancelled");
}

TEST(VideoWriterTest, RefusesSettingsAndPlacesItCannotUse) {
    ScratchFolder folder;
    auto odd = smallSettings(folder / "odd.mp4", VideoCodec::h264);
    // An odd width is refused, with a message mentioning that it must be even.
    odd.video.width = 63;
    auto oddWriter = VideoWriter::start(odd);
    ASSERT_FALSE(oddWriter);
    EXPECT_NE(oddWriter.error().message.find("even"), std::string::npos);

    // A missing folder is refused, and the message names the path.
    auto nowhere = VideoWriter::start(smallSettings(folder / "missing" / "out.mp4", VideoCodec::h264));
    ASSERT_FALSE(nowhere);
    EXPECT_NE(nowhere.error().message.find("missing/out.mp4"), std::string::npos);

    auto writer = VideoWriter::start(smallSettings(folder / "order.mp4", VideoCodec::h264));
    ASSERT_TRUE(writer);
    ASSERT_TRUE((*writer)->append((*writer)->makePicture(), 3));
    // Indices must strictly increase: a repeat of 3 is refused.
    EXPECT_FALSE((*writer)->append((*writer)->makePicture(), 3)) << "indices must increase";
    RgbaImage wrongSize;
    wrongSize.width = 2;
    wrongSize.height = 2;
    // A 2x2 picture, 16 bytes, does not match the writer's 64x48 size.
    wrongSize.pixels.resize(16);
    EXPECT_FALSE((*writer)->append(std::move(wrongSize), 4));
    (*writer)->cancel();
    EXPECT_FALSE((*writer)->append((*writer)->makePicture(), 5)) << "a cancelled writer takes nothing more";
}

}  // namespace
}  // namespace tavix::media
