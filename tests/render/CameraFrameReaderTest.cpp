// The export's camera reader on small generated movies whose frame number is their colour.
#include "support/MediaFixtures.h"
#include "render/CameraFrameReader.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tavix {
namespace {

using media::testing::frameNumberOf;
using media::testing::ScratchFolder;

// Reads the frame number back from the colour of the frame's centre pixel. A null frame gives -1,
// which matches no expected number, so a missing frame fails the comparison instead of crashing.
int frameNumber(const media::VideoFrame* frame) {
    if (!frame) return -1;
    return frameNumberOf(frame->image.pixel(frame->image.width / 2, frame->image.height / 2));
}

// One request to the reader: a time on the camera's clock, and the frame number expected back.
struct AskCase {
    double cameraSeconds;
    int frame;
};

TEST(CameraFrameReaderTest, GivesTheFirstFrameAtOrAfterTheTimeAndNeverGoesBack) {
    ScratchFolder folder;
    // At ten frames a second, frame n starts at n / 10 s. Asking for 0.25 s expects frame 3, the
    // first frame starting at or after that time, and 0.31 s expects frame 4.
    media::testing::writeNumberedMovie(folder / "camera.mov", 64, 36, 10, 20);  // frame n at n / 10 s
    CameraFrameReader reader(folder / "camera.mov");
    ASSERT_FALSE(reader.isInert());
    // All cases run in order on one reader, and that order matters. Once frame 3 has been given,
    // asking for 0.1 s again still gives 3. Once the end has been reached, even 0.0 s gives the
    // last frame, 19.
    for (auto [seconds, frame] : std::array<AskCase, 9>{{{0.0, 0},
                                                         {0.25, 3},
                                                         {0.1, 3},  // earlier: the same frame again
                                                         {0.29, 3},
                                                         {0.31, 4},
                                                         {1.85, 19},
                                                         {7.0, 19},  // past the end: the last frame
                                                         {9.0, 19},
                                                         {0.0, 19}}})
        EXPECT_EQ(frameNumber(reader.frame(seconds)), frame) << seconds;
}

TEST(CameraFrameReaderTest, AMovieThatCannotBeReadLeavesTheReaderInert) {
    ScratchFolder folder;
    std::ofstream(folder / "garbage.mov") << "not a movie";
    // The three failures are a file that does not exist, text that is not a movie, and a real file
    // holding only a short silent audio stream and no picture.
    media::testing::runCommand("ffmpeg -nostdin -loglevel error -y -f lavfi -i anullsrc=r=48000:cl=mono -t 0.2 '" +
                               (folder / "sound.m4a").string() + "'");
    for (const char* name : {"missing.mov", "garbage.mov", "sound.m4a"}) {
        CameraFrameReader reader(folder / name);
        EXPECT_TRUE(reader.isInert()) << name;
        // An inert reader is expected to answer null at every time it is asked.
        EXPECT_EQ(reader.frame(0), nullptr) << name;
        EXPECT_EQ(reader.frame(1), nullptr) << name;
    }
}

}  // namespace
}  // namespace tavix
