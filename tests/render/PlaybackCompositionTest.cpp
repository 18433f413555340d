// The editor's playback item for a recording: when screen.mov plays alone, and how the composition
// places the screen's tracks and the narration.
#include "render/player/BuildPlaybackComposition.h"
#include "support/SoundFixtures.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;
using Kind = CompositionTrack::Kind;

// The screen's first frame on the host clock; the mic delay is added to it to give
// micFirstSamplePTS, so only the difference between the two reaches the composition.
constexpr double kFirstFrame = 500.0;  // host-clock seconds

// One recording package to build. The defaults are a 2 s screen with system sound, a 3 s
// microphone 0.3 s late and a 2 s duration; each case changes one field from these.
struct Package {
    double screenSeconds = 2.0;
    bool systemAudio = true;
    std::optional<double> micSeconds = 3.0;  // none: no mic.m4a
    bool micDamaged = false;
    bool screenEmpty = false;  // a 0-byte screen.mov
    std::optional<double> duration = 2.0;
    std::optional<double> micDelay = 0.3;  // micFirstSamplePTS - firstFramePTS; none: not recorded
};

class PlaybackCompositionTest : public ::testing::Test {
protected:
    // The media files, each made once by ffmpeg and copied into the packages that use it.
    static fs::path made(const std::string& name, const std::function<void(const fs::path&)>& make) {
        // The folder is static, so it is shared by every test in the process. A file is made only
        // when its name is absent, so the name has to encode everything make() depends on.
        static ScratchFolder media;
        const fs::path path = media / name;
        if (!fs::exists(path)) make(path);
        return path;
    }

    RecordingProject make(const Package& p) {
        // The counter gives each call its own package folder ("p0.recording", "p1.recording", …),
        // so cases in one test never share files.
        const fs::path package = scratch_ / ("p" + std::to_string(count_++) + ".recording");
        fs::create_directories(package);
        if (p.screenEmpty) {
            // A temporary ofstream creates screen.mov with 0 bytes and closes it at the end of the
            // statement.
            std::ofstream(package / "screen.mov").flush();
        } else {
            // std::to_string(2.0) gives "2.000000", so the default names "screen2.000000a.mov".
            // The trailing "a" keeps the movie with system sound apart from the silent one of the
            // same length.
            const std::string name = "screen" + std::to_string(p.screenSeconds) + (p.systemAudio ? "a.mov" : ".mov");
            fs::copy_file(
                made(name,
                     [&](const fs::path& path) { testing::makeScreenMovie(path, p.screenSeconds, p.systemAudio); }),
                package / "screen.mov");
        }
        // A damaged microphone takes precedence over micSeconds: the file exists but holds bytes
        // that are not sound.
        if (p.micDamaged) {
            std::ofstream(package / "mic.m4a") << "not sound";
        } else if (p.micSeconds) {
            fs::copy_file(made("mic" + std::to_string(*p.micSeconds) + ".m4a",
                               [&](const fs::path& path) { testing::makeMicrophone(path, *p.micSeconds); }),
                          package / "mic.m4a");
        }
        RecordingProject project;
        project.url = package;
        project.meta.firstFramePTS = kFirstFrame;
        project.meta.duration = p.duration;
        // With micDelay unset, micFirstSamplePTS is not assigned, which is the "no mic time" case
        // below.
        if (p.micDelay) project.meta.micFirstSamplePTS = kFirstFrame + *p.micDelay;
        return project;
    }

    ScratchFolder scratch_;
    int count_ = 0;
};

// A stretch of `file` placed at target time `at` for `length` ticks. The expectations use 600
// ticks a second (2 s → 1200).
CompositionSegment media(int64_t at, int64_t length, const fs::path& file) {
    return CompositionSegment{at, length, file, 0};
}
// A stretch with no file, used as the silence before a late narration.
CompositionSegment empty(int64_t length) { return CompositionSegment{0, length, std::nullopt, 0}; }

TEST_F(PlaybackCompositionTest, ScreenMovieAloneWithoutNarrationDurationOrAReadableScreen) {
    Package noMic, noDuration, unreadable;
    noMic.micSeconds.reset();
    noDuration.duration.reset();  // and no events
    unreadable.screenEmpty = true;
    // Each of the three packages falls back to the bare screen.mov path with no audio track ids.
    for (const Package& p : {noMic, noDuration, unreadable}) {
        const RecordingProject project = make(p);
        const PlaybackItem item = buildPlaybackComposition(project);
        ASSERT_TRUE(std::holds_alternative<fs::path>(item.asset));
        EXPECT_EQ(std::get<fs::path>(item.asset), project.url / "screen.mov");
        EXPECT_FALSE(item.systemTrackId);
        EXPECT_FALSE(item.micTrackId);
    }
}

// The default package, traced: a 0.3 s delay gives 0.3 × 600 = 180 empty ticks. The microphone
// then runs from 180 to the 2 s duration at 1200, which is 1020 ticks. Its remaining 1.3 s are
// cut.
TEST_F(PlaybackCompositionTest, NarrationLateIsPlacedAtItsDelayAndCutAtTheDuration) {
    const RecordingProject project = make(Package{});
    const PlaybackItem item = buildPlaybackComposition(project);
    ASSERT_TRUE(std::holds_alternative<PlaybackComposition>(item.asset));
    const auto& composition = std::get<PlaybackComposition>(item.asset);
    const fs::path screen = project.url / "screen.mov", mic = project.url / "mic.m4a";
    const std::vector<CompositionTrack> expected{
        {1, Kind::video, {media(0, 1200, screen)}},
        {2, Kind::audio, {media(0, 1200, screen)}},
        {3, Kind::audio, {empty(180), media(180, 1020, mic)}},  // 0.3 s late, 1.7 s of its 3 s
    };
    EXPECT_EQ(composition.tracks, expected);
    EXPECT_EQ(item.systemTrackId, 2);
    EXPECT_EQ(item.micTrackId, 3);
    // The length is the 2 s duration, and the two audio tracks are the screen's sound and the
    // narration.
    EXPECT_EQ(composition.duration(), 1200);
    EXPECT_EQ(composition.audioTrackCount(), 2);
}

TEST_F(PlaybackCompositionTest, PlacementTable) {
    struct Case {
        const char* name;
        Package package;
        std::optional<int32_t> systemTrackId;
        std::optional<int32_t> micTrackId;
        int64_t videoEnd;
        int64_t micStart;  // of the narration's stretch of sound
        int64_t micEnd;
    };
    // Each package differs from the default in the one field set below.
    Package early, unknownDelay, shortMic, pastTheMovie, silentScreen, damagedMic;
    early.micDelay = -0.2;  // the microphone started first: it plays from 0, not trimmed
    unknownDelay.micDelay.reset();
    shortMic.micSeconds = 1.0;
    pastTheMovie.duration = 5.0;  // the screen has 2 s: the video takes what there is
    silentScreen.systemAudio = false;
    damagedMic.micDamaged = true;
    // Traces of the rows. shortMic: 1 s = 600 ticks from 180 ends at 780. pastTheMovie: the 3 s
    // mic from 180 ends at 1980, inside the 5 s duration, while the video stays at the screen's
    // 1200. silentScreen: with no screen sound, the narration takes id 2. damagedMic: there is no
    // narration track.
    const Case cases[] = {
        {"mic early", early, 2, 3, 1200, 0, 1200},
        {"no mic time", unknownDelay, 2, 3, 1200, 0, 1200},
        {"mic shorter than the rest", shortMic, 2, 3, 1200, 180, 780},
        {"duration past the movie", pastTheMovie, 2, 3, 1200, 180, 1980},
        {"screen without sound", silentScreen, std::nullopt, 2, 1200, 180, 1200},
        {"damaged mic", damagedMic, 2, std::nullopt, 1200, 0, 0},
    };
    for (const Case& c : cases) {
        const PlaybackItem item = buildPlaybackComposition(make(c.package));
        ASSERT_TRUE(std::holds_alternative<PlaybackComposition>(item.asset)) << c.name;
        const auto& tracks = std::get<PlaybackComposition>(item.asset).tracks;
        EXPECT_EQ(item.systemTrackId, c.systemTrackId) << c.name;
        EXPECT_EQ(item.micTrackId, c.micTrackId) << c.name;
        ASSERT_FALSE(tracks.empty()) << c.name;
        EXPECT_EQ(tracks[0].trackId, 1) << c.name;
        EXPECT_EQ(tracks[0].rangeEnd(), c.videoEnd) << c.name;
        if (c.systemTrackId) {
            // Only near 1200, because the screen's sound ends on whole audio frames.
            EXPECT_NEAR(double(tracks[1].rangeEnd()), 1200, 15) << c.name << ": the 2 s of sound";
        }
        // Without a narration the only tracks are the video and, when present, the screen's sound.
        if (!c.micTrackId) {
            EXPECT_EQ(tracks.size(), c.systemTrackId ? 2u : 1u) << c.name;
            continue;
        }
        const CompositionTrack& narration = tracks.back();
        EXPECT_EQ(narration.trackId, *c.micTrackId) << c.name;
        const CompositionSegment& sound = narration.segments.back();
        EXPECT_FALSE(sound.isEmpty()) << c.name;
        EXPECT_EQ(sound.targetStart, c.micStart) << c.name;
        EXPECT_NEAR(double(sound.targetEnd()), double(c.micEnd), 15) << c.name;  // AAC ends in whole frames
        // The leading empty stretch exists only when the narration starts after 0.
        EXPECT_EQ(narration.segments.size(), c.micStart > 0 ? 2u : 1u) << c.name << ": a leading empty stretch";
    }
}

}  // namespace
}  // namespace tavix
