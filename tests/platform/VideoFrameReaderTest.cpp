#include "platform/media/PrefetchingFrameReader.h"
#include "platform/media/VideoFrameReader.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>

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
}

// A saturated colour coded with one matrix and range must come back as the same RGB only when the
// reader honours the stream's tags; the two matrices differ by far more than the tolerance here.
struct ColourCase {
    const char* matrix;  // scale filter's out_color_matrix
    const char* range;   // out_range: tv or pc
    const char* tags;    // what the stream says
};

TEST(VideoFrameReaderColourTest, HonoursTheStreamsMatrixAndRange) {
    ScratchFolder folder;
    const std::array<ColourCase, 3> cases{{
        {"bt709", "tv", "-colorspace bt709 -color_range tv"},
        {"bt601", "tv", "-colorspace smpte170m -color_range tv"},
        {"bt601", "pc", "-colorspace bt470bg -color_range pc"},
    }};
    for (const auto& c : cases) {
        auto path = folder / (std::string(c.matrix) + c.range + ".mp4");
        testing::runCommand(std::string("ffmpeg -nostdin -loglevel error -f lavfi -i color=c=0xC83C28:s=64x64:r=10 "
                                        "-frames:v 3 -vf scale=out_color_matrix=") +
                            c.matrix + ":out_range=" + c.range + ",format=yuv420p -c:v libx264 -qp 0 " + c.tags +
                            " -x264-params log-level=error '" + path.string() + "'");
        // At its own size and scaled: the two conversion paths.
        for (int size : {64, 48}) {
            auto reader = VideoFrameReader::open(path);
            ASSERT_TRUE(reader) << reader.error().message;
            reader->setOutputSize(size, size);
            auto frame = reader->next();
            ASSERT_TRUE(frame && *frame);
            const uint8_t* p = (*frame)->image.pixel(size / 2, size / 2);
            EXPECT_NEAR(p[0], 0xC8, 3) << c.matrix << c.range << size;
            EXPECT_NEAR(p[1], 0x3C, 3) << c.matrix << c.range << size;
            EXPECT_NEAR(p[2], 0x28, 3) << c.matrix << c.range << size;
            EXPECT_EQ(p[3], 255);
        }
    }
}

}  // namespace
}  // namespace tavix::media
