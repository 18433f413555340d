/*
 * Checks LibraryThumbnail::make on movies from writeNumberedMovie, whose frames are painted in
 * colours that frameNumberOf turns back into frame numbers. It checks the frame chosen, the size
 * it is fitted to, and that the JPEG it writes decodes to the same picture. It also checks that a
 * failed save still returns the picture, and how jpegQuantiserScale maps a quality to a scale.
 */
#include "platform/media/Encoder.h"
#include "platform/media/LibraryThumbnail.h"
#include "platform/media/VideoFrameReader.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <array>

namespace tavix::media {
namespace {

using testing::ScratchFolder;

struct ThumbnailCase {
    int width, height, frames;
    int expectedWidth, expectedHeight;
    int expectedFrame;  // frame shown at 0.5 s (the last one for a movie shorter than that)
};

TEST(LibraryThumbnailTest, TakesTheFrameAtHalfASecondFittedInto640) {
    ScratchFolder folder;
    // At 30 fps, 0.5 s is frame 15; a 6-frame movie ends at frame 5. A 960x540 frame shrinks to
    // 640x360, and a 400x800 frame fits its longer side to 640 as 320x640. A 100x60 frame stays
    // 100x60, so small frames are never enlarged.
    const std::array<ThumbnailCase, 4> cases{{
        {960, 540, 20, 640, 360, 15},
        {400, 800, 20, 320, 640, 15},
        {100, 60, 20, 100, 60, 15},
        {100, 60, 6, 100, 60, 5},
    }};
    for (const auto& c : cases) {
        auto movie = folder / "screen.mov";
        auto jpeg = folder / "thumb.jpg";
        testing::writeNumberedMovie(movie, c.width, c.height, 30, c.frames);
        auto picture = LibraryThumbnail::make(movie, jpeg);
        ASSERT_TRUE(picture) << picture.error().message;
        EXPECT_EQ(picture->width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(picture->height, c.expectedHeight) << c.width << "x" << c.height;
        EXPECT_EQ(testing::frameNumberOf(picture->pixel(c.expectedWidth / 2, c.expectedHeight / 2)), c.expectedFrame);

        // The thumbnail file must hold exactly one stream, an mjpeg video stream.
        EXPECT_EQ(testing::describeStreams(jpeg), "mjpeg,video\n");
        auto decoded = VideoFrameReader::open(jpeg);
        ASSERT_TRUE(decoded) << decoded.error().message;
        auto frame = decoded->next();
        ASSERT_TRUE(frame && *frame);
        EXPECT_EQ((*frame)->image.width, c.expectedWidth);
        EXPECT_EQ((*frame)->image.height, c.expectedHeight);
        EXPECT_EQ(testing::frameNumberOf((*frame)->image.pixel(c.expectedWidth / 2, c.expectedHeight / 2)),
                  c.expectedFrame)
            << "the JPEG holds the same picture";
    }
}

TEST(LibraryThumbnailTest, AFailedSaveStillGivesThePictureAndAMissingMovieGivesNone) {
    ScratchFolder folder;
    testing::writeNumberedMovie(folder / "screen.mov", 64, 48, 30, 20);
    // The folder for the JPEG does not exist, so the save fails, yet make still returns the
    // picture and creates no folder.
    auto picture = LibraryThumbnail::make(folder / "screen.mov", folder / "no-such-folder" / "thumb.jpg");
    ASSERT_TRUE(picture) << picture.error().message;
    EXPECT_EQ(picture->width, 64);
    EXPECT_FALSE(std::filesystem::exists(folder / "no-such-folder"));

    // With no movie there is no picture, and no JPEG is left behind.
    EXPECT_FALSE(LibraryThumbnail::make(folder / "absent.mov", folder / "thumb.jpg"));
    EXPECT_FALSE(std::filesystem::exists(folder / "thumb.jpg"));
}

// Higher quality gives a smaller quantiser scale: 1.0 gives 1, 0.5 gives 8 and 0.05 gives 31.
TEST(LibraryThumbnailTest, JpegQualityMapsLikeImageLibraries) {
    const std::array<std::pair<double, int>, 6> cases{
        {{1.0, 1}, {0.75, 4}, {0.7, 5}, {0.5, 8}, {0.25, 16}, {0.05, 31}}};
    for (auto [quality, scale] : cases) EXPECT_EQ(jpegQuantiserScale(quality), scale) << quality;
}

}  // namespace
}  // namespace tavix::media
