#include "platform/media/MediaThumbnailSources.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tavix::media {
namespace {

using testing::ScratchFolder;

TEST(MediaThumbnailSourcesTest, GrabbedFrameRoundTripsThroughAJpegAndNonPicturesLoadAsNothing) {
    ScratchFolder folder;
    testing::writeNumberedMovie(folder / "screen.mov", 960, 540, 30, 20);
    MediaMovieFrameGrabber grabber;
    MediaStillImageFiles images;
    auto frame = grabber.frameAt(folder / "screen.mov", 0.5, 640);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->widthPx, 640);
    EXPECT_EQ(frame->heightPx, 360);
    EXPECT_EQ(testing::frameNumberOf(frame->rgba.data() + (180 * 640 + 320) * 4), 15);

    ASSERT_TRUE(images.writeJpeg(*frame, folder / "thumb.jpg", 0.7));
    auto loaded = images.load(folder / "thumb.jpg");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->widthPx, 640);
    EXPECT_EQ(loaded->heightPx, 360);
    EXPECT_EQ(testing::frameNumberOf(loaded->rgba.data() + (180 * 640 + 320) * 4), 15);

    std::ofstream(folder / "text.jpg") << "not a picture";
    EXPECT_FALSE(images.load(folder / "text.jpg"));
    EXPECT_FALSE(images.load(folder / "missing.jpg"));
    EXPECT_FALSE(images.load(folder.path()));
    EXPECT_FALSE(grabber.frameAt(folder / "missing.mov", 0.5, 640));
    EXPECT_FALSE(images.writeJpeg(*frame, folder / "no-folder" / "thumb.jpg", 0.7));
}

}  // namespace
}  // namespace tavix::media
