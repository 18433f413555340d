/*
 * Checks MediaMovieFrameGrabber, which takes the frame shown at a time and fits it to a width, and
 * MediaStillImageFiles, which writes that RGBA frame as a JPEG and loads pictures back. Missing,
 * foreign or unwritable paths must give nothing. The second test writes a movie whose frames have
 * large gaps between their indices, and checks that the grabber returns the frame on screen at
 * each time, not the next frame written.
 */
#include "platform/media/MediaThumbnailSources.h"
#include "platform/media/VideoWriter.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <utility>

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
    // The RGBA offset is row 180 and column 320 of a 640-wide picture at 4 bytes per pixel, which
    // is the centre of 640x360.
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
    // A folder is not a picture, so loading it gives nothing.
    EXPECT_FALSE(images.load(folder.path()));
    EXPECT_FALSE(grabber.frameAt(folder / "missing.mov", 0.5, 640));
    EXPECT_FALSE(images.writeJpeg(*frame, folder / "no-folder" / "thumb.jpg", 0.7));
}

TEST(MediaThumbnailSourcesTest, AScreenStillAtTheStartGivesItsOwnPictureNotTheNextOne) {
    // As the recorder writes a still screen: frame 0, then nothing until the picture changes at 2.77 s.
    ScratchFolder folder;
    const auto movie = folder / "screen.mov";
    int paintedFrame = 0;
    std::array<int64_t, 3> frameIndices{0, 166, 167};  // 0 s, 2.77 s, 2.78 s at 60 fps
    VideoWriterSettings settings;
    settings.path = movie;
    settings.video = VideoEncoderSettings{VideoCodec::h264, 64, 48, 60, 1'000'000, 10, true, "ultrafast"};
    auto writer = VideoWriter::start(settings);
    ASSERT_TRUE(writer) << writer.error().message;
    for (const int64_t index : frameIndices) {
        RgbaImage picture = (*writer)->makePicture();
        const auto colour = testing::numberColour(paintedFrame++);
        // Each RGBA pixel gets the colour of its frame number, with alpha set to 255.
        for (size_t p = 0; p < picture.pixels.size(); p += 4) {
            std::copy(colour.begin(), colour.end(), picture.pixels.begin() + std::ptrdiff_t(p));
            picture.pixels[p + 3] = 255;
        }
        // The frame index, not the call order, sets the time, so indices 1 to 165 hold no frame.
        ASSERT_TRUE((*writer)->append(std::move(picture), index));
    }
    ASSERT_TRUE((*writer)->finish());

    MediaMovieFrameGrabber grabber;
    // At 0.5 s frame 0 is still shown, even though frame 1 follows next in the file. At 2.9 s
    // frame 2, from 2.78 s, is shown, and 9 s is past the end, so it also gives the last frame, 2.
    for (const auto& [seconds, shown] : std::array<std::pair<double, int>, 3>{{{0.5, 0}, {2.9, 2}, {9, 2}}}) {
        auto frame = grabber.frameAt(movie, seconds, 640);
        ASSERT_TRUE(frame) << seconds;
        // (24 * 64 + 32) * 4 is the byte offset of the centre pixel of the 64x48 frame.
        EXPECT_EQ(testing::frameNumberOf(frame->rgba.data() + (24 * 64 + 32) * 4), shown) << seconds << " s";
    }
}

}  // namespace
}  // namespace tavix::media
