#include "platform/media/PrefetchingFrameReader.h"
#include "platform/media/VideoFrameReader.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sys/stat.h>

namespace tavix::media {
namespace {

using testing::frameNumberOf;
using testing::ScratchFolder;

class VideoFrameReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new ScratchFolder;
        testing::makeNumberedMovie(movie(), 64, 48, 30, 60);
    }
    static void TearDownTestSuite() { delete folder_; }
    static std::filesystem::path movie() { return *folder_ / "numbered.mp4"; }

    static ScratchFolder* folder_;
};
ScratchFolder* VideoFrameReaderTest::folder_ = nullptr;

TEST_F(VideoFrameReaderTest, YieldsEveryFrameInOrderWithItsTime) {
    auto reader = VideoFrameReader::open(movie());
    ASSERT_TRUE(reader) << reader.error().message;
    EXPECT_EQ(reader->info().width, 64);
    EXPECT_EQ(reader->info().height, 48);
    EXPECT_NEAR(reader->info().frameRate, 30, 1e-9);
    EXPECT_NEAR(reader->info().durationSeconds, 2.0, 0.05);
    int count = 0;
    while (true) {
        auto frame = reader->next();
        ASSERT_TRUE(frame) << frame.error().message;
        if (!*frame) break;
        EXPECT_EQ(frameNumberOf((*frame)->image.pixel(32, 24)), count);
        EXPECT_NEAR((*frame)->ptsSeconds, count / 30.0, 1e-6);
        EXPECT_EQ((*frame)->image.pixel(0, 0)[3], 255);
        ++count;
    }
    EXPECT_EQ(count, 60);
    auto after = reader->next();
    ASSERT_TRUE(after);
    EXPECT_FALSE(*after) << "an exhausted reader stays at its end";
}

struct SeekCase {
    double seconds;
    int expectedFrame;  // -1: none (past the end)
};

TEST_F(VideoFrameReaderTest, SeekGivesTheFirstFrameAtOrAfterTheTime) {
    auto reader = VideoFrameReader::open(movie());
    ASSERT_TRUE(reader);
    // Key frames every 10 frames: most of these need decoding forward from an earlier key frame;
    // the order also goes backwards, and forwards within one run of frames (0.6 to 0.62).
    const std::array<SeekCase, 10> cases{{{1.23, 37},
                                          {1.0, 30},
                                          {1.0 + 1e-9, 30},
                                          {0.0, 0},
                                          {-0.5, 0},
                                          {0.34, 11},
                                          {1.9666, 59},
                                          {1.97, -1},
                                          {0.6, 18},
                                          {0.62, 19}}};
    for (const auto& c : cases) {
        auto frame = reader->seek(c.seconds);
        ASSERT_TRUE(frame) << frame.error().message;
        if (c.expectedFrame < 0) {
            EXPECT_FALSE(*frame) << c.seconds;
            continue;
        }
        ASSERT_TRUE(*frame) << c.seconds;
        EXPECT_EQ(frameNumberOf((*frame)->image.pixel(10, 10)), c.expectedFrame) << c.seconds;
        EXPECT_NEAR((*frame)->ptsSeconds, c.expectedFrame / 30.0, 1e-6) << c.seconds;
    }
    auto following = reader->next();
    ASSERT_TRUE(following && *following);
    EXPECT_EQ(frameNumberOf((*following)->image.pixel(10, 10)), 20) << "next continues after the sought frame";
}

TEST_F(VideoFrameReaderTest, FrameOnDisplayIsTheLatestFrameAtOrBeforeTheTime) {
    auto reader = VideoFrameReader::open(movie());
    ASSERT_TRUE(reader);
    // 30 fps, key frames every 10 frames, B-frames: on a frame, between two, before the first, past
    // the end, the same frame again, backwards, and forwards inside one run of frames.
    const std::array<SeekCase, 10> cases{{{1.0, 30},
                                          {1.0 - 1e-7, 30},
                                          {1.05, 31},
                                          {-0.5, 0},
                                          {0.0, 0},
                                          {5.0, 59},
                                          {1.9666, 58},
                                          {0.62, 18},
                                          {0.62, 18},
                                          {0.7, 21}}};
    VideoFrame frame;
    for (const auto& c : cases) {
        auto got = reader->frameOnDisplayAt(c.seconds, frame);
        ASSERT_TRUE(got) << got.error().message;
        ASSERT_TRUE(*got) << c.seconds;
        EXPECT_EQ(frameNumberOf(frame.image.pixel(10, 10)), c.expectedFrame) << c.seconds;
        EXPECT_NEAR(frame.ptsSeconds, c.expectedFrame / 30.0, 1e-6) << c.seconds;
    }
    auto following = reader->next();
    ASSERT_TRUE(following && *following);
    EXPECT_EQ(frameNumberOf((*following)->image.pixel(10, 10)), 22) << "next continues after the frame on display";

    // Abandoned after three decoded frames: nothing handed out; asked again, the work done is kept.
    int looks = 0;
    auto abandoned = reader->frameOnDisplayAt(1.5, frame, [&] { return ++looks > 3; });
    ASSERT_TRUE(abandoned);
    EXPECT_FALSE(*abandoned);
    auto resumed = reader->frameOnDisplayAt(1.5, frame);
    ASSERT_TRUE(resumed && *resumed);
    EXPECT_EQ(frameNumberOf(frame.image.pixel(10, 10)), 45);
}

TEST_F(VideoFrameReaderTest, ScalesToTheAskedSize) {
    auto reader = VideoFrameReader::open(movie());
    ASSERT_TRUE(reader);
    reader->setOutputSize(32, 24);
    auto frame = reader->seek(0.5);
    ASSERT_TRUE(frame && *frame);
    EXPECT_EQ((*frame)->image.width, 32);
    EXPECT_EQ((*frame)->image.height, 24);
    EXPECT_EQ((*frame)->image.pixels.size(), 32u * 24u * 4u);
    EXPECT_EQ(frameNumberOf((*frame)->image.pixel(16, 12)), 15);
}

TEST_F(VideoFrameReaderTest, PrefetchingGivesTheSameFramesAndStopsWhenDropped) {
    auto reader = PrefetchingFrameReader::open(movie(), 32, 24);
    ASSERT_TRUE(reader) << reader.error().message;
    EXPECT_EQ((*reader)->info().width, 64);
    for (int i = 0; i < 60; ++i) {
        auto frame = (*reader)->next();
        ASSERT_TRUE(frame && *frame) << i;
        EXPECT_EQ((*frame)->image.width, 32);
        EXPECT_EQ(frameNumberOf((*frame)->image.pixel(16, 12)), i);
        EXPECT_NEAR((*frame)->ptsSeconds, i / 30.0, 1e-6);
        (*reader)->recycle(std::move(**frame));
    }
    for (int repeat = 0; repeat < 2; ++repeat) {
        auto end = (*reader)->next();
        ASSERT_TRUE(end);
        EXPECT_FALSE(*end);
    }
    // Dropped while the worker waits for room: it must stop, not hang.
    auto dropped = PrefetchingFrameReader::open(movie());
    ASSERT_TRUE(dropped);
    ASSERT_TRUE((*dropped)->next());
    dropped->reset();
    EXPECT_FALSE(PrefetchingFrameReader::open(movie().parent_path() / "absent.mov"));
}

TEST(VideoFrameReaderOpenTest, MissingDamagedOrVideolessFilesAreErrors) {
    ScratchFolder folder;
    auto missing = VideoFrameReader::open(folder / "absent.mov");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message.find("absent.mov"), std::string::npos);

    testing::runCommand("ffmpeg -nostdin -loglevel error -f lavfi -i sine=d=0.3 -c:a aac '" +
                        (folder / "audio.m4a").string() + "'");
    auto audioOnly = VideoFrameReader::open(folder / "audio.m4a");
    ASSERT_FALSE(audioOnly);
    EXPECT_NE(audioOnly.error().message.find("no video stream"), std::string::npos);

    // A movie cut off before its index and a file that is no movie at all.
    testing::makeNumberedMovie(folder / "whole.mp4", 64, 48, 30, 30);
    std::filesystem::copy_file(folder / "whole.mp4", folder / "cut.mp4");
    std::filesystem::resize_file(folder / "cut.mp4", std::filesystem::file_size(folder / "whole.mp4") / 2);
    EXPECT_FALSE(VideoFrameReader::open(folder / "cut.mp4"));
    std::ofstream(folder / "notes.mov") << "not a movie";
    EXPECT_FALSE(VideoFrameReader::open(folder / "notes.mov"));

    // What is not a regular file is refused before FFmpeg opens it: a FIFO would hold it for ever.
    ASSERT_EQ(::mkfifo((folder / "fifo.mov").c_str(), 0600), 0);
    for (const std::filesystem::path& path : {folder / "fifo.mov", std::filesystem::path("/dev/zero")}) {
        auto refused = VideoFrameReader::open(path);
        ASSERT_FALSE(refused) << path;
        EXPECT_EQ(refused.error().message, "open " + path.string() + ": not a regular file");
    }
}

// A saturated colour coded with one matrix and range must come back as the same RGB only when the
// reader honours the stream's tags; the two matrices differ by far more than the tolerance here. The
// blue is where a converter that cuts the blue coefficient short (libyuv's limited-range BT.709 and
// BT.2020) falls 8 levels behind. Lossless coding, so that only the conversion is measured.
struct ColourCase {
    const char* matrix;  // scale filter's out_color_matrix
    const char* range;   // out_range: tv or pc
    const char* format;  // pixel format in the file
    const char* codec;   // how it is stored (NV12 only raw)
    const char* tags;    // what the stream says; none: untagged (64 lines: BT.601 is the guess)
};

TEST(VideoFrameReaderColourTest, HonoursTheStreamsMatrixAndRange) {
    ScratchFolder folder;
    const std::array<ColourCase, 8> cases{{
        {"bt709", "tv", "yuv420p", "-c:v libx264 -qp 0", "-colorspace bt709 -color_range tv"},
        {"bt709", "pc", "yuv420p", "-c:v libx264 -qp 0", "-colorspace bt709 -color_range pc"},
        {"bt601", "tv", "yuv420p", "-c:v libx264 -qp 0", "-colorspace smpte170m -color_range tv"},
        {"bt601", "pc", "yuv420p", "-c:v libx264 -qp 0", "-colorspace bt470bg -color_range pc"},
        {"bt601", "tv", "yuv422p", "-c:v libx264 -qp 0", ""},
        {"bt2020", "tv", "yuv444p", "-c:v libx264 -qp 0", "-colorspace bt2020nc -color_range tv"},
        {"bt709", "tv", "nv12", "-c:v rawvideo", "-colorspace bt709 -color_range tv"},
        {"bt709", "pc", "nv12", "-c:v rawvideo", "-colorspace bt709 -color_range pc"},
    }};
    // The left half orange, the right half blue.
    const std::array<std::array<int, 3>, 2> colours{{{0xC8, 0x3C, 0x28}, {0x1E, 0x3C, 0xDC}}};
    for (const auto& c : cases) {
        const std::string name = std::string(c.matrix) + c.range + c.format;
        auto path = folder / (name + ".mkv");
        testing::runCommand(std::string("ffmpeg -nostdin -loglevel error -f lavfi -i color=c=0xC83C28:s=64x64:r=10 "
                                        "-frames:v 1 -vf format=rgb24,drawbox=x=32:w=32:h=64:t=fill:c=0x1E3CDC,"
                                        "scale=out_color_matrix=") +
                            c.matrix + ":out_range=" + c.range + ",format=" + c.format + " " + c.codec + " " + c.tags +
                            " -x264-params log-level=error '" + path.string() + "'");
        // At its own size and scaled: the two conversion paths.
        for (int size : {64, 48}) {
            auto reader = VideoFrameReader::open(path);
            ASSERT_TRUE(reader) << reader.error().message;
            reader->setOutputSize(size, size);
            reader->setFramePlanes(FramePlanes::besideThePicture);
            auto frame = reader->next();
            ASSERT_TRUE(frame && *frame);
            // Asked for the planes instead of the picture: the same planes, and the picture only where they
            // do not come.
            auto instead = VideoFrameReader::open(path);
            ASSERT_TRUE(instead);
            instead->setOutputSize(size, size);
            instead->setFramePlanes(FramePlanes::insteadOfThePicture);
            auto planesOnly = instead->next();
            ASSERT_TRUE(planesOnly && *planesOnly);
            EXPECT_EQ((*planesOnly)->planes.y, (*frame)->planes.y) << name << " at " << size;
            EXPECT_EQ((*planesOnly)->planes.u, (*frame)->planes.u) << name << " at " << size;
            if ((*frame)->planes.width > 0)
                EXPECT_EQ((*planesOnly)->image.width, 0) << name << " at " << size;
            else
                EXPECT_EQ((*planesOnly)->image.pixels, (*frame)->image.pixels) << name << " at " << size;
            // The planes come along only as the encoder takes them: BT.709 limited 4:2:0 at the own size,
            // and the picture is made from them.
            const I420Image& planes = (*frame)->planes;
            const bool keeps = name == "bt709tvyuv420p" && size == 64;
            EXPECT_EQ(planes.width, keeps ? size : 0) << name << " at " << size;
            if (keeps) {
                RgbaImage fromPlanes{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4)};
                YuvToRgba().convertBt709Limited(planes.y.data(), planes.width, planes.u.data(), planes.chromaWidth(),
                                                planes.v.data(), planes.chromaWidth(), size, size,
                                                fromPlanes.pixels.data(), fromPlanes.stride());
                EXPECT_EQ(fromPlanes.pixels, (*frame)->image.pixels);
            }
            for (int half = 0; half < 2; ++half) {
                const uint8_t* p = (*frame)->image.pixel(size / 4 + half * size / 2, size / 2);
                for (int channel = 0; channel < 3; ++channel)
                    EXPECT_NEAR(p[channel], colours[size_t(half)][size_t(channel)], 3)
                        << name << " at " << size << ", half " << half << ", channel " << channel;
                EXPECT_EQ(p[3], 255);
            }
        }
    }
}

}  // namespace
}  // namespace tavix::media
