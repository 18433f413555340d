// Whether a recorder's file holds anything to play, for files the capture writer made: with samples in each
// track, with a track that has none (an input that never delivered), cut back to its type box (a writer that
// failed in its first fragment), torn in its first index or in its first fragment; and for files that are not a
// recorder's.
#include "platform/media/HeldSamples.h"

#include "support/RecorderFiles.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace tavix::media {
namespace {

using testing::RecorderTracks;

RecorderTracks screenMovie(double pictureSeconds, double soundSeconds) {
    RecorderTracks tracks;
    tracks.pictureSeconds = pictureSeconds;
    tracks.soundSeconds = soundSeconds;
    return tracks;
}
RecorderTracks micFile(double soundSeconds) {
    RecorderTracks tracks;
    tracks.soundSeconds = soundSeconds;
    tracks.channels = 1;
    return tracks;
}
RecorderTracks cameraMovie(double pictureSeconds) {
    RecorderTracks tracks;
    tracks.pictureSeconds = pictureSeconds;
    return tracks;
}

TEST(HeldSamplesTest, AFileHoldsWhatItsTracksHoldAndAFileCutBackToItsTypeBoxHoldsNothing) {
    testing::ScratchFolder folder;
    const auto file = folder / "file";
    const auto typeBoxAlone = [&] { testing::cutAfterTypeBox(file); };
    const auto tornFirstIndex = [&] { testing::cutAfterTypeBox(file, 100); };
    const auto tornFirstFragment = [&] { testing::cutInsideFirstFragment(file, 40); };
    struct Case {
        const char* what;
        Container container;
        RecorderTracks tracks;
        std::function<void()> afterwards;
        bool picture, sound, nothing;
    };
    const Case cases[] = {
        {"a screen.mov with picture and sound", Container::mov, screenMovie(1.5, 1.5), {}, true, true, false},
        {"a screen.mov whose sound track has no sample", Container::mov, screenMovie(1.5, 0), {}, true, false, false},
        {"a screen.mov cut back to its type box", Container::mov, screenMovie(0.5, 0.5), typeBoxAlone, false, false,
         true},
        {"a mic.m4a with sound", Container::m4a, micFile(1.5), {}, false, true, false},
        {"a mic.m4a of a microphone that never delivered", Container::m4a, micFile(0), {}, false, false, true},
        {"a mic.m4a cut back to its type box", Container::m4a, micFile(0.5), typeBoxAlone, false, false, true},
        {"a mic.m4a torn in its first index", Container::m4a, micFile(0.5), tornFirstIndex, false, false, true},
        {"a mic.m4a torn in its first fragment", Container::m4a, micFile(0.5), tornFirstFragment, false, false, true},
        {"a screen.mov torn in its first fragment", Container::mov, screenMovie(0.5, 0.5), tornFirstFragment, false,
         false, true},
        {"a camera.mov of a camera that never delivered", Container::mov, cameraMovie(0), {}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file);
        ASSERT_NO_FATAL_FAILURE(testing::writeRecorderFile(file, c.container, c.tracks));
        if (c.afterwards) {
            ASSERT_NO_FATAL_FAILURE(c.afterwards());
        }
        EXPECT_EQ(trackHoldsSamples(file, TrackKind::video), c.picture);
        EXPECT_EQ(trackHoldsSamples(file, TrackKind::audio), c.sound);
        const bool nothing = heldSamples(file, TrackKind::video) == HeldTrack::nothing &&
                             heldSamples(file, TrackKind::audio) == HeldTrack::nothing;
        EXPECT_EQ(nothing, c.nothing);
    }
}

// A file that is not there (its recorder never made it) or is empty holds nothing; a folder, or a file that is no
// movie at all, cannot be said to: that is the readers' to tell.
TEST(HeldSamplesTest, AnEmptyOrMissingFileHoldsNothingWhileAForeignOneCannotBeSaidTo) {
    testing::ScratchFolder folder;
    std::ofstream(folder / "empty");
    std::ofstream(folder / "text") << "not a movie at all, but some text that someone put here";
    std::filesystem::create_directory(folder / "folder");
    EXPECT_EQ(heldSamples(folder / "empty", TrackKind::audio), HeldTrack::nothing);
    EXPECT_EQ(heldSamples(folder / "missing", TrackKind::audio), HeldTrack::nothing);
    EXPECT_EQ(heldSamples(folder / "text", TrackKind::audio), HeldTrack::unknown);
    EXPECT_EQ(heldSamples(folder / "folder", TrackKind::audio), HeldTrack::unknown);
    EXPECT_FALSE(trackHoldsSamples(folder / "missing", TrackKind::audio));
}

}  // namespace
}  // namespace tavix::media
