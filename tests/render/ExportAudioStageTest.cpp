/*
 * Drives the audio stage of an export end to end on real media files. Each test builds a recording
 * package (a screen movie with or without a system tone, and an optional microphone file) and a
 * silent rendered video in a scratch folder, runs muxAudio, then probes and decodes the
 * destination. The fixture's runStage captures stderr as the stage's log. expectNoTemporaryFiles
 * checks that only the destination, plus the rendered video after a failure, is left in the
 * exports folder. The cases cover mixing versus copying, gain clamping, microphone placement,
 * cancellation, pre-mixes made ahead, replaced-file ownership, empty side tracks and mov output.
 */
#include "base/files/FileOwnership.h"
#include "platform/media/Demuxer.h"
#include "render/ExportAudioPremixAhead.h"
#include "render/ExportAudioStage.h"
#include "support/MissingRight.h"
#include "support/SoundFixtures.h"
#include "support/FileFixtures.h"
#include "support/OwnedFiles.h"
#include "support/RecorderFiles.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>
#include <tuple>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using namespace tavix::testing;

constexpr double kVideoSeconds = 3.0;
constexpr double kMicSeconds = 2.0;
// makePackage puts the microphone's first sample 0.5 s after this, so the default microphone
// offset is +0.5 s.
constexpr double kFirstFrame = 100.0;  // host-clock seconds
// A microphone placed less than one AAC priming (1024 samples) after 0 keeps that much of the priming
// before its sound in the edit list, so its stream starts at 0; a later one starts at its offset.
constexpr double kAacPriming = 1024.0 / 48000;
// 1024/48000 is about 0.0213 s, so a sound at 0.01 s is probed as starting at 0 and one at 0.03 s
// as starting at 0.03.
double probedStart(double soundStart) { return soundStart < kAacPriming ? 0.0 : soundStart; }

// A package and an export destination folder in one scratch folder.
class ExportAudioStageTest : public ::testing::Test {
protected:
    // Always writes screen.mov, and writes mic.m4a only when asked. The two recorded times are set
    // either way, and tests that place the microphone elsewhere overwrite them.
    void makePackage(bool systemAudio, bool microphone) {
        fs::create_directories(package());
        fs::create_directories(exports());
        makeScreenMovie(package() / "screen.mov", kVideoSeconds, systemAudio);
        if (microphone) makeMicrophone(package() / "mic.m4a", kMicSeconds);
        project_.url = package();
        project_.meta.firstFramePTS = kFirstFrame;
        project_.meta.micFirstSamplePTS = kFirstFrame + 0.5;
    }

    fs::path package() const { return scratch_ / "20260101-120000.recording"; }
    fs::path exports() const { return scratch_ / "exports"; }
    fs::path destination() const { return exports() / "out.mp4"; }

    // Renders a fresh silent video beside the destination and runs the stage on it; the log it wrote
    // lands in *log.
    std::expected<void, ExportError> runStage(double systemVolume, double micVolume, std::string* log = nullptr) {
        // The same name rendered() gives, which expectNoTemporaryFiles(true) skips after a failed
        // run.
        const fs::path rendered = exports() / ".tavix-video-TEST.mp4";
        makeRenderedVideo(rendered, kVideoSeconds);
        ::testing::internal::CaptureStderr();
        // The last member is the cancel check; left empty, the stage is never asked to stop.
        auto result =
            muxAudio({&project_, rendered, destination(), ExportSettings::Format::mp4, systemVolume, micVolume, {}});
        const std::string written = ::testing::internal::GetCapturedStderr();
        if (log) *log = written;
        return result;
    }

    // Nothing but the destination (when there is one) is left beside it; after a failure the rendered
    // video too, which its caller removes.
    void expectNoTemporaryFiles(bool failed = false) const {
        for (const auto& entry : fs::directory_iterator(exports())) {
            // Only a failed run may leave the rendered video behind; on success every entry must
            // be the destination itself.
            if (failed && entry.path() == rendered()) continue;
            EXPECT_EQ(entry.path(), destination()) << "left behind: " << entry.path();
        }
    }
    fs::path rendered() const { return exports() / ".tavix-video-TEST.mp4"; }

    ScratchFolder scratch_;
    RecordingProject project_;
};

TEST_F(ExportAudioStageTest, BothSourcesAtUnityAreMixedIntoTheOneTrackThatPlayersSound) {
    makePackage(true, true);
    // The second pair lies within a thousandth of unity, yet with two sources the stage still
    // pre-mixes, and the log shows the exact gains rather than 1.0.
    for (auto [system, mic, gains] :
         {std::tuple{1.0, 1.0, "2:1.0 3:1.0"}, std::tuple{1.0009, 0.9991, "2:1.0009 3:0.9991"}}) {
        std::string log;
        auto done = runStage(system, mic, &log);
        ASSERT_TRUE(done) << done.error().message;
        const auto streams = probeStreams(destination());
        ASSERT_EQ(streams.size(), 2u) << system;
        EXPECT_EQ(streams[1].type, "audio");
        EXPECT_EQ(streams[1].channels, 2);
        const auto mix = decodeAudio(destination(), 0);
        // Over 1..2 s both sources sound: the microphone runs 2 s from its 0.5 s offset, and the
        // video lasts 3 s.
        EXPECT_NEAR(toneDecibels(mix, kSystemToneHz, 1.0, 2.0), 0.0, 0.5) << system;
        EXPECT_NEAR(toneDecibels(mix, kMicToneHz, 1.0, 2.0), 0.0, 0.5) << system;
        EXPECT_LT(toneDecibels(mix, kMicToneHz, 0.0, 0.45), -30) << "the microphone starts at its offset";
        EXPECT_NE(log.find("mic aligned with +0.500000s offset"), std::string::npos) << log;
        EXPECT_NE(log.find(std::string("audio gains applied: ") + gains), std::string::npos) << log;
        expectNoTemporaryFiles();
    }
}

TEST_F(ExportAudioStageTest, ALoneSourceAtUnityIsCopiedUnchanged) {
    // The channel count tells a copy from a re-encode: system sound is stereo, the microphone
    // mono, and a mix would be stereo.
    for (auto [systemAudio, microphone, channels] : {std::tuple{true, false, 2}, std::tuple{false, true, 1}}) {
        fs::remove_all(package());
        makePackage(systemAudio, microphone);
        std::string log;
        auto done = runStage(1.0, 1.0, &log);
        ASSERT_TRUE(done) << done.error().message;
        const auto streams = probeStreams(destination());
        ASSERT_EQ(streams.size(), 2u);
        EXPECT_EQ(streams[1].channels, channels) << "copied, not re-encoded to stereo";
        // The microphone alone keeps its 0.5 s offset, while system sound starts at 0.
        EXPECT_NEAR(firstSoundSeconds(destination(), 0), systemAudio ? 0.0 : 0.5, 0.001)
            << "the encoder delay is compensated";
        EXPECT_EQ(log.find("audio gains applied"), std::string::npos) << "no pre-mix: " << log;
        expectNoTemporaryFiles();
    }
}

TEST_F(ExportAudioStageTest, ACancelDuringTheStageKeepsTheEarlierDestinationAndLeavesNothing) {
    makePackage(true, true);
    std::ofstream(destination()) << "an earlier export";
    // With answersBeforeYes = n, the check returns false n times, then true from the (n+1)th call
    // on.
    for (int answersBeforeYes : {0, 1, 4}) {  // at the pre-mix's first block, at a later block, before the rename
        int asked = 0;
        const fs::path rendered = exports() / ".tavix-video-TEST.mp4";
        makeRenderedVideo(rendered, kVideoSeconds);
        auto stopped = muxAudio({&project_, rendered, destination(), ExportSettings::Format::mp4, 1.0, 1.0,
                                 [&] { return asked++ >= answersBeforeYes; }});
        ASSERT_FALSE(stopped) << answersBeforeYes;
        EXPECT_EQ(stopped.error().kind, ExportError::Kind::cancelled);
        // The earlier file is untouched, so the cancel happened before anything was moved over it.
        EXPECT_EQ(readFile(destination()), "an earlier export");
        expectNoTemporaryFiles(true);
    }
}

struct AheadCase {
    double systemVolume;
    double micVolume;
    double aheadSeconds;  // the video length the pre-mix made ahead was made for, kVideoSeconds: the real one
    const char* logged;
};

TEST_F(ExportAudioStageTest, APremixMadeAheadForTheVideosLengthIsUsedAndTheFileIsTheSameAsWithout) {
    makePackage(true, true);
    const AheadCase cases[] = {
        {1.0, 1.0, kVideoSeconds, "audio pre-mixed during the video pass"},
        {0.5, 1.5, kVideoSeconds, "audio pre-mixed during the video pass"},
        {1.0, 1.0, kVideoSeconds - 0.5,
         "audio pre-mixed for a 2.500000s video, the video lasts 3.000000s: mixing again"},
        {0.5, 1.0, kVideoSeconds + 1.0,
         "audio pre-mixed for a 4.000000s video, the video lasts 3.000000s: mixing again"},
    };
    for (const AheadCase& c : cases) {
        // The first run mixes with no pre-mix ahead, giving the bytes that the run with one must
        // match.
        ASSERT_TRUE(runStage(c.systemVolume, c.micVolume));
        const std::string mixedAfter = readFile(destination());

        // The successful runStage left no rendered video behind, so a fresh one is needed for the
        // second run.
        makeRenderedVideo(rendered(), kVideoSeconds);
        const double videoSeconds = media::Demuxer::open(rendered())->durationSeconds();
        // An exact match, so the ahead lengths built from kVideoSeconds are either equal to the
        // real length or plainly different.
        ASSERT_EQ(videoSeconds, kVideoSeconds);
        const ExportAudioJob job{&project_,   rendered(), destination(), ExportSettings::Format::mp4, c.systemVolume,
                                 c.micVolume, {}};
        // With a wrong length (2.5 s or 4 s for a 3 s video) the pre-mix is still made but not
        // used, and the stage mixes again.
        auto ahead = premixAudio(job, c.aheadSeconds);
        ASSERT_TRUE(ahead);
        ASSERT_TRUE(ahead->track) << ahead->track.error().message;
        ::testing::internal::CaptureStderr();
        auto done = muxAudio(job, std::move(ahead));
        const std::string log = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(done) << done.error().message;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(log.find("audio gains applied"), std::string::npos) << log;
        // Used or discarded, a pre-mix made ahead must not change a single byte of the output.
        EXPECT_TRUE(readFile(destination()) == mixedAfter) << "the same file, byte for byte: " << c.aheadSeconds;
        expectNoTemporaryFiles();
    }
}

TEST_F(ExportAudioStageTest, NoPremixIsMadeAheadWhenTheSoundIsCopiedAsItIs) {
    makePackage(true, false);
    // A lone system source at unity is copied, so no pre-mix is made; at 0.5 it must be scaled, so
    // one is.
    EXPECT_FALSE(premixAudio({&project_, rendered(), destination(), ExportSettings::Format::mp4, 1.0, 1.0, {}}, 3.0));
    EXPECT_TRUE(premixAudio({&project_, rendered(), destination(), ExportSettings::Format::mp4, 0.5, 1.0, {}}, 3.0));
    // Each result is discarded within its own statement, so whatever it held is already released
    // when the folder is checked.
    expectNoTemporaryFiles();
}

TEST_F(ExportAudioStageTest, APremixAheadDroppedOrCancelledStopsWithinABlockAndLeavesNothing) {
    makePackage(true, true);
    std::ofstream(destination()) << "an earlier export";
    // Ten minutes of sound would take many blocks: the mix must not run them all.
    constexpr double kLongVideo = 600;
    // Polls every millisecond, for at most 60 s, until the cancel check has been called twice, so
    // the mix is surely running before it is stopped.
    const auto waitUntilAsked = [](const std::atomic<int>& asked) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (asked < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GE(asked.load(), 2) << "the mix is under way";
    };
    {  // dropped, as when the video pass fails
        std::atomic<int> asked = 0;
        {
            // This check never says stop, so only the object going out of scope at the closing
            // brace can end the mix.
            AudioPremixAhead ahead({&project_, rendered(), destination(), ExportSettings::Format::mp4, 1.0, 1.0,
                                    [&] { return ++asked < 0; }},
                                   kLongVideo);
            waitUntilAsked(asked);
        }
        // Fewer than 300 calls of the check: a full 600 s mix would make more than that.
        EXPECT_LT(asked.load(), kLongVideo / 2) << "stopped before the end";
        expectNoTemporaryFiles();
    }
    {  // the export is cancelled during the video pass: the stage then fails with the cancel
        std::atomic<int> asked = 0;
        std::atomic<bool> cancelled = false;
        makeRenderedVideo(rendered(), kVideoSeconds);
        const ExportAudioJob job{&project_,
                                 rendered(),
                                 destination(),
                                 ExportSettings::Format::mp4,
                                 1.0,
                                 1.0,
                                 [&] { return ++asked, cancelled.load(); }};
        AudioPremixAhead ahead(job, kLongVideo);
        waitUntilAsked(asked);
        // Set after the mix is under way, so take() returns a pre-mix that was cut short, and the
        // stage itself then sees the cancel.
        cancelled = true;
        auto made = ahead.take();
        EXPECT_LT(asked.load(), kLongVideo / 2) << "stopped before the end";
        auto stopped = muxAudio(job, std::move(made));
        ASSERT_FALSE(stopped);
        EXPECT_EQ(stopped.error().kind, ExportError::Kind::cancelled);
        EXPECT_EQ(readFile(destination()), "an earlier export");
        // The rendered video made at the start of this block is what the failure leaves, and the
        // check skips it.
        expectNoTemporaryFiles(true);
    }
}

struct GainCase {
    double systemVolume;
    double micVolume;
    // Decibel values are 20·log10(gain): 0.5 gives -6.02 and 2.0 gives +6.02.
    std::optional<double> systemDecibels;  // nothing: the system tone must be absent
    double micDecibels;
    const char* gainsLog;
};

TEST_F(ExportAudioStageTest, OtherGainsPremixOneTrackScaledByHand) {
    makePackage(true, true);
    const GainCase cases[] = {
        {0.0, 1.0, std::nullopt, 0.0, "audio gains applied: 2:0.0 3:1.0"},
        {0.5, 1.0, -6.02, 0.0, "audio gains applied: 2:0.5 3:1.0"},
        {2.0, 1.0, 6.02, 0.0, "audio gains applied: 2:2.0 3:1.0"},
        {3.0, 0.5, 6.02, -6.02, "audio gains applied: 2:2.0 3:0.5"},  // 3.0 is applied as 2.0
        {-1.0, 1.0, std::nullopt, 0.0, "audio gains applied: 2:0.0 3:1.0"},
    };
    for (const GainCase& c : cases) {
        std::string log;
        auto done = runStage(c.systemVolume, c.micVolume, &log);
        ASSERT_TRUE(done) << done.error().message;
        const auto streams = probeStreams(destination());
        ASSERT_EQ(streams.size(), 2u) << c.systemVolume;
        EXPECT_EQ(streams[1].channels, 2);
        // A pre-mix covers the whole video from 0, unlike a copied microphone, which starts at its
        // offset.
        EXPECT_NEAR(streams[1].startSeconds, 0, 0.001);
        const auto mix = decodeAudio(destination(), 0);
        // Decoded length in seconds is samples / sample rate, and it must match the 3 s video
        // within 0.03 s.
        EXPECT_NEAR(double(mix.size()) / media::StereoSamples::kSampleRate, kVideoSeconds, 0.03);
        // Both sources sound over 1..2 s; the microphone's mono is in both channels at full level.
        if (c.systemDecibels)
            EXPECT_NEAR(toneDecibels(mix, kSystemToneHz, 1.0, 2.0), *c.systemDecibels, 0.5) << c.systemVolume;
        else
            EXPECT_LT(toneDecibels(mix, kSystemToneHz, 0.0, kVideoSeconds), -40) << c.systemVolume;
        EXPECT_NEAR(toneDecibels(mix, kMicToneHz, 1.0, 2.0), c.micDecibels, 0.5) << c.systemVolume;
        EXPECT_LT(toneDecibels(mix, kMicToneHz, 0.0, 0.45), -30) << "the microphone starts at its offset";
        EXPECT_NE(log.find(c.gainsLog), std::string::npos) << log;
        expectNoTemporaryFiles();
    }
    // The microphone alone: its onset in the mix is at its offset.
    ASSERT_TRUE(runStage(0.0, 1.0));
    EXPECT_NEAR(firstSoundSeconds(destination(), 0), 0.5, 0.001);
}

struct PlacementCase {
    std::optional<double> firstFrame;
    std::optional<double> micFirstSample;
    std::optional<double> micStart;  // nothing: no microphone track
    const char* logged;              // nullptr: no alignment line
};

TEST_F(ExportAudioStageTest, MicrophonePlacementFollowsItsFirstSampleOnTheSixHundredthGrid) {
    // No system sound here, so a second stream can only be the microphone.
    makePackage(false, true);
    const PlacementCase cases[] = {
        {kFirstFrame, kFirstFrame + 0.03, 0.03, nullptr},
        {kFirstFrame, kFirstFrame + 0.01, 0.01, nullptr},
        {kFirstFrame, kFirstFrame + 0.2, 0.2, "mic aligned with +0.200000s offset"},
        {kFirstFrame, kFirstFrame + 0.2012, 0.2017, "mic aligned with +0.201200s offset"},  // 121/600
        {kFirstFrame, kFirstFrame - 0.4, 0.0, nullptr},   // started early: untrimmed, at 0
        {std::nullopt, kFirstFrame + 0.5, 0.0, nullptr},  // a clock value alone is no offset
        {kFirstFrame, std::nullopt, 0.0, nullptr},
        {kFirstFrame, kFirstFrame + 3.5, std::nullopt, "mic aligned with +3.500000s offset"},  // after the end
    };
    for (const PlacementCase& c : cases) {
        project_.meta.firstFramePTS = c.firstFrame;
        project_.meta.micFirstSamplePTS = c.micFirstSample;
        std::string log;
        auto done = runStage(1.0, 1.0, &log);
        ASSERT_TRUE(done) << done.error().message;
        const auto streams = probeStreams(destination());
        // A missing microphone time is labelled -1 in failure messages.
        const std::string where = std::to_string(c.micFirstSample.value_or(-1));
        ASSERT_EQ(streams.size(), c.micStart ? 2u : 1u) << where;
        if (c.micStart) {
            // The probed start and the first audible sound differ below one AAC priming: for 0.01
            // s the stream starts at 0 but sound begins at 0.01.
            EXPECT_NEAR(streams[1].startSeconds, probedStart(*c.micStart), 0.001) << where;
            EXPECT_NEAR(firstSoundSeconds(destination(), 0), *c.micStart, 0.001) << where;
        }
        if (c.logged)
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("mic aligned"), std::string::npos) << log;
        expectNoTemporaryFiles();
    }
}

TEST_F(ExportAudioStageTest, WithoutSoundTheRenderedVideoItselfReplacesTheDestination) {
    makePackage(false, false);
    std::ofstream(destination()) << "an earlier export";
    const fs::path rendered = exports() / ".tavix-video-TEST.mp4";
    makeRenderedVideo(rendered, kVideoSeconds);
    const std::string bytes = readFile(rendered);
    // With no sound source the volumes play no part; the destination becomes the rendered video
    // byte for byte.
    auto done = muxAudio({&project_, rendered, destination(), ExportSettings::Format::mp4, 0.3, 0.3, {}});
    ASSERT_TRUE(done) << done.error().message;
    EXPECT_EQ(readFile(destination()), bytes);
    expectNoTemporaryFiles();
}

// Whichever file takes the destination's place (the rendered video itself, a copy with one source's sound, or
// one with a pre-mix of both or of one at another gain), it takes over the replaced file's owner, group and
// mode too: another user's private file stays theirs.
TEST_F(ExportAudioStageTest, EveryWayTheDestinationIsReplacedKeepsItsOwnerGroupAndMode) {
    // Skips the test unless the process may hand files to other users.
    TAVIX_NEEDS_RIGHT(files::currentProcessIdentity().mayChangeOwners,
                      "only a process that may give files to other users (the superuser) keeps them theirs, and the "
                      "tests do not run as one");
    struct Case {
        const char* name;
        bool systemAudio;
        bool microphone;
        double systemVolume;
        // Owner, group and mode that the earlier destination is written with, and that the new
        // file must still have.
        Ownership before;
    };
    const std::array<Case, 4> cases{{
        {"no sound: the video itself", false, false, 1.0, {65534, 65534, 0600}},
        {"one source copied", true, false, 1.0, {0, 100, 0660}},
        {"both sources pre-mixed", true, true, 1.0, {1234, 1234, 0640}},
        {"one source pre-mixed at another gain", true, false, 0.5, {65534, 100, 0604}},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(package());
        makePackage(c.systemAudio, c.microphone);
        writeOwnedFile(destination(), c.before);
        auto done = runStage(c.systemVolume, 1.0);
        ASSERT_TRUE(done) << done.error().message;
        // One stream means only the rendered video was moved over; two mean a sound track was
        // added by copy or pre-mix.
        EXPECT_EQ(probeStreams(destination()).size(), c.systemAudio || c.microphone ? 2u : 1u);
        EXPECT_EQ(ownershipOf(destination()), c.before);
        expectNoTemporaryFiles();
    }
}

// A recording whose side track kept nothing (its writer failed before its first fragment, or its source never
// delivered), or cannot be read, exports with the sound that is there, whatever meta.json claims, and the log says
// so as for an empty one: a mic.m4a cut back to its type box, holding no sample, or no sound file at all, a
// system-audio track of screen.mov holding none; at unity (copied) and at other volumes (mixed).
TEST_F(ExportAudioStageTest, ASideTrackThatHoldsNothingIsLeftOutAndTheRestExports) {
    struct Case {
        const char* what;
        bool systemTone;  // screen.mov's sound track holds the tone (else it holds no sample)
        std::function<void()> arrangeMicrophone;
        bool micTone;
        double volume;  // of both: 1 copies a lone source, others mix
    };
    // Each arrangement below writes mic.m4a in a different broken or empty form; withTone writes a
    // normal one.
    const auto typeBoxOnly = [&] {
        makeMicrophone(package() / "mic.m4a", kMicSeconds);
        cutAfterTypeBox(package() / "mic.m4a");
    };
    const auto noSample = [&] {
        RecorderTracks tracks;
        tracks.soundSeconds = 0;
        tracks.channels = 1;
        writeRecorderFile(package() / "mic.m4a", media::Container::m4a, tracks);
    };
    const auto withTone = [&] { makeMicrophone(package() / "mic.m4a", kMicSeconds); };
    const auto noSoundFile = [&] { std::ofstream(package() / "mic.m4a") << "not a sound file"; };
    const Case cases[] = {
        {"mic.m4a that is no sound file", true, noSoundFile, false, 1.0},
        {"mic.m4a that is no sound file", true, noSoundFile, false, 0.5},
        {"mic.m4a cut back to its type box", true, typeBoxOnly, false, 1.0},
        {"mic.m4a cut back to its type box", true, typeBoxOnly, false, 0.5},
        {"mic.m4a without a sample", true, noSample, false, 0.5},
        {"screen.mov's sound track without a sample", false, withTone, true, 1.0},
        {"screen.mov's sound track without a sample", false, withTone, true, 0.5},
        {"neither holds a sample", false, noSample, false, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " at volume " + std::to_string(c.volume));
        fs::remove_all(package());
        makePackage(false, false);
        RecorderTracks screen;
        screen.pictureSeconds = kVideoSeconds;
        screen.soundSeconds = c.systemTone ? kVideoSeconds : 0;
        screen.toneHz = kSystemToneHz;
        ASSERT_NO_FATAL_FAILURE(writeRecorderFile(package() / "screen.mov", media::Container::mov, screen));
        ASSERT_NO_FATAL_FAILURE(c.arrangeMicrophone());
        // The metadata claims both sources whatever the files hold, so the stage must go by what
        // it finds in them.
        project_.meta.hasSystemAudio = project_.meta.hasMicrophone = true;

        std::string log;
        auto done = runStage(c.volume, c.volume, &log);
        ASSERT_TRUE(done) << done.error().message;
        // The log check only covers a missing microphone; an empty system track is not checked in
        // the log here.
        if (!c.micTone) {
            EXPECT_NE(log.find("mic.m4a"), std::string::npos) << log;
            EXPECT_NE(log.find(": exported without it"), std::string::npos) << log;
        }
        const auto streams = probeStreams(destination());
        // With neither source holding a sample only the video stream is left.
        ASSERT_EQ(streams.size(), c.systemTone || c.micTone ? 2u : 1u);
        if (streams.size() == 2) {
            const auto sound = decodeAudio(destination(), 0);
            // Both sources share the volume, so 1.0 expects 0 dB and 0.5 expects about -6.02 dB.
            const double expected = 20 * std::log10(c.volume);
            if (c.systemTone) {
                EXPECT_NEAR(toneDecibels(sound, kSystemToneHz, 1.0, 2.0), expected, 0.6);
            }
            if (c.micTone) {
                EXPECT_NEAR(toneDecibels(sound, kMicToneHz, 1.0, 2.0), expected, 0.6);
            }
        }
        expectNoTemporaryFiles();
    }
}

TEST_F(ExportAudioStageTest, AFailureLeavesTheEarlierDestinationAndNoTemporaryFileOfItsOwn) {
    makePackage(true, true);
    std::ofstream(destination()) << "an earlier export";
    for (double volume : {1.0, 0.5}) {
        // Rewritten each pass, as the failed run leaves it in place to be read again.
        std::ofstream(rendered()) << "not a movie";
        auto failed = muxAudio({&project_, rendered(), destination(), ExportSettings::Format::mp4, volume, 1.0, {}});
        ASSERT_FALSE(failed) << "a rendered video that cannot be read fails the export";
        // The description must start with the stage's own failure prefix, for the copy path (1.0)
        // and the mix path (0.5) alike.
        EXPECT_TRUE(failed.error().description().starts_with("音频合成失败")) << failed.error().description();
        EXPECT_EQ(readFile(destination()), "an earlier export");
        expectNoTemporaryFiles(true);
    }
}

TEST_F(ExportAudioStageTest, MovExportsCarryTheSoundToo) {
    makePackage(true, true);
    const fs::path output = exports() / "out.mov";
    for (double system : {0.5, 1.0}) {
        const fs::path rendered = exports() / ".tavix-video-TEST.mov";
        makeRenderedVideo(rendered, kVideoSeconds);
        auto done = muxAudio({&project_, rendered, output, ExportSettings::Format::mov, system, 1.0, {}});
        ASSERT_TRUE(done) << done.error().message;
        const auto streams = probeStreams(output);
        ASSERT_EQ(streams.size(), 2u) << system;
        // For mov output, as for mp4, the sound track starts at 0 in both the mixed and the copied
        // case.
        EXPECT_NEAR(streams.back().startSeconds, 0.0, 0.001);
        EXPECT_EQ(
            runCommand("ffprobe -v error -show_entries format_tags=major_brand -of csv=p=0 '" + output.string() + "'"),
            "qt  \n");
        // One entry only, the output: the rendered .mov made in each pass has been consumed.
        EXPECT_EQ(std::distance(fs::directory_iterator(exports()), fs::directory_iterator()), 1);
    }
}

}  // namespace
}  // namespace tavix
