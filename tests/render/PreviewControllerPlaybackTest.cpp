// Playback through the editor controller on small demo packages with real media: the players that open
// makes, play, pause, seek and tick, the camera player on the screen player's clock, the end of playback,
// the volumes and the diagnostics. The players run without a sound server (the steady clock), so nothing
// reaches a speaker that other tests listen to; what the volumes do to the sound is tests/render/audio.
#include "render/controller/PreviewController.h"
#include "render/player/MediaPlayer.h"
#include "render/support/ControllerFixtures.h"
#include "render/support/PlayerWaits.h"
#include "support/CoreApplication.h"
#include "support/PackageFixture.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cmath>
#include <functional>
#include <limits>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::ControllerRig;
using Tracks = PreviewController::AudioTrackIDs;

// Matches "--seconds 3" of the suite's package.
constexpr double kDuration = 3.0;
// Matches "--camera-delay 0.5" of the suite's package.
constexpr double kCameraDelay = 0.5;   // the camera's first frame after the screen's
constexpr double kSettleSeconds = 20;  // generous: a busy machine decodes slowly, never wrongly
constexpr double kTurn = 1.0 / 60;     // the preview's display loop
// A follower reads its leader's clock a moment after the leader was read.
constexpr double kReadApart = 0.05;

// Turns the event loop in display-loop steps until the condition holds or the seconds have passed.
bool turnUntil(const std::function<bool()>& condition, double seconds) {
    // The condition is checked before any turn, so one that already holds returns true at once.
    // Each turn runs pending events for up to 5 ms and then sleeps one display-loop step. False
    // means the time ran out.
    const double giveUp = testing::steadySeconds() + seconds;
    while (!condition()) {
        if (testing::steadySeconds() > giveUp) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        testing::sleepSeconds(kTurn);
    }
    return true;
}

// A missing player counts as not settled rather than failing on null.
bool settled(const MediaPlayer* player) { return player && player->videoOutput()->waitUntilSettled(kSettleSeconds); }

class PreviewControllerPlaybackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The application object must exist before any controller makes players, and the package
        // is written once for the whole suite.
        testing::coreApplication();  // the end of playback comes through the main thread's events
        folder_ = new testing::ScratchFolder;
        late_ = new fs::path(testing::writeMediaRecording(folder_->path(), "late.recording",
                                                          "--seconds 3 --mic-delay 0.3 --camera-delay 0.5"));
    }
    static void TearDownTestSuite() {
        // Deleted in reverse order of creation; late_ only names a path inside folder_.
        delete late_;
        delete folder_;
    }

    // The demo package with its meta.json changed (and files left out) by the test.
    static fs::path variant(const std::string& name, const std::function<void(nlohmann::json&)>& editMeta,
                            const std::vector<std::string>& leaveOut = {}) {
        // Copies the suite's package under a new name. The events text is passed through
        // untouched, so only meta.json and the left-out files differ.
        return testing::copyRecording(
            *late_, name, [&](nlohmann::json& meta, std::string&) { editMeta(meta); }, leaveOut);
    }

    PreviewController& controller() { return *rig_.controller; }
    void setVolumes(double system, double mic) {
        // The volumes are edited in the renderer's settings; applyAudioMix follows so the players'
        // volumes reflect them before the test reads them.
        controller().renderer()->editSettings([&](RendererSettings& s) {
            s.systemVolume = system;
            s.micVolume = mic;
        });
        controller().applyAudioMix();
    }

    static testing::ScratchFolder* folder_;
    static fs::path* late_;  // 3 s; the narration 0.3 s and the camera 0.5 s after the first screen frame
    // Declared before rig_, so the variable is set before the controller makes any player, and
    // restored after it is gone.
    testing::ScopedEnv noSoundServer_{"PULSE_SERVER", "unix:/nonexistent/tavix-no-sound-server"};
    ControllerRig rig_;
};
// Set in SetUpTestSuite and released in TearDownTestSuite.
testing::ScratchFolder* PreviewControllerPlaybackTest::folder_ = nullptr;
fs::path* PreviewControllerPlaybackTest::late_ = nullptr;

TEST_F(PreviewControllerPlaybackTest, OpeningPlaysTheCompositionAndHandsBothPlayersFramesToTheRenderer) {
    controller().open(*late_);
    const MediaPlayer* player = controller().player();
    const MediaPlayer* camera = controller().cameraPlayer();
    ASSERT_TRUE(player && camera);
    // Id 2 is the screen's sound and id 3 the narration.
    EXPECT_EQ(controller().audioTrackIDs(), (Tracks{2, 3}));
    const RendererState& renderer = *controller().renderer();
    EXPECT_EQ(renderer.screenFrames(), player->videoOutput());
    EXPECT_EQ(renderer.cameraFrames(), camera->videoOutput());
    // The offset is the 0.5 s camera delay from the package.
    EXPECT_NEAR(renderer.cameraOffset(), kCameraDelay, 1e-9);
    EXPECT_TRUE(camera->isMuted());
    EXPECT_EQ(camera->audioTrackCount(), 0);
    EXPECT_EQ(player->currentTime(), 0);
    EXPECT_EQ(controller().currentTime(), 0);
    EXPECT_FALSE(controller().isPlaying());
    // The narration starts at its delay and is cut where the recording ends; nothing is out of place.
    EXPECT_EQ(controller().compositionTrackDump(),
              (std::vector<std::string>{
                  "视频    id=1  轨范围 0.000 → 3.000   [目标 0.000+3.000 ← 源 0.000]",
                  "音频    id=2  轨范围 0.000 → 3.000   [目标 0.000+3.000 ← 源 0.000]",
                  "音频    id=3  轨范围 0.000 → 3.000   [目标 0.000+0.300 ← 源 nan] [目标 0.300+2.700 ← 源 0.000]",
              }));
    EXPECT_EQ(controller().compositionLayoutIssues(kDuration), std::nullopt);
}

TEST_F(PreviewControllerPlaybackTest, WithoutANarrationScreenMovPlaysAloneAtTheClampedSystemVolume) {
    struct Case {
        const char* name;
        bool withMic;
        Tracks tracks;
        float playerVolume;  // after systemVolume 2.5
    };
    // With a narration, the composition player keeps volume 1.0 under systemVolume 2.5. Without
    // one, screen.mov plays directly and the player gets the system volume clamped to 2.0.
    for (const Case& c : {Case{"with mic.m4a", true, {2, 3}, 1.0f}, Case{"without mic.m4a", false, {}, 2.0f}}) {
        SCOPED_TRACE(c.name);
        // The mic case leaves nothing out; the other drops mic.m4a from the copy.
        const std::vector<std::string> leaveOut = c.withMic ? std::vector<std::string>{} : std::vector{"mic.m4a"s};
        controller().open(variant(
            c.name + ".recording"s, [](nlohmann::json&) {}, leaveOut));
        EXPECT_EQ(controller().audioTrackIDs(), c.tracks);
        setVolumes(2.5, 0.5);
        EXPECT_EQ(controller().player()->volume(), c.playerVolume);
        if (!c.withMic) {
            EXPECT_TRUE(std::holds_alternative<fs::path>(controller().player()->asset()));
            EXPECT_EQ(controller().compositionTrackDump(),
                      std::vector<std::string>{"素材不是 composition（没有麦克风时就是原始 screen.mov）"});
            EXPECT_EQ(controller().compositionLayoutIssues(kDuration), std::nullopt);
        }
    }
}

TEST_F(PreviewControllerPlaybackTest, ARecordingWithoutDurationOrEventsGetsNoComposition) {
    // Removing both the duration and the events leaves the controller with duration 0 and the bare
    // screen.mov.
    controller().open(testing::copyRecording(*late_, "bare.recording", [](nlohmann::json& meta, std::string& events) {
        meta.erase("duration");
        events.clear();
    }));
    ASSERT_TRUE(controller().project());
    EXPECT_EQ(controller().duration(), 0);
    EXPECT_EQ(controller().audioTrackIDs(), Tracks{});
    EXPECT_TRUE(std::holds_alternative<fs::path>(controller().player()->asset()));
}

TEST_F(PreviewControllerPlaybackTest, PlayRestartsFromZeroNearTheEndOfTheRecordingOrOfItsShorterMedia) {
    struct Case {
        const char* name;
        double metaDuration;  // the media last 3 s
        double start;
        bool restarts;
    };
    // The rows put the restart threshold between 0.03 and 0.06 s before the end. In the last two
    // the meta says 4 s but the media last 3 s, so the media's end is the one measured from.
    const std::vector<Case> cases = {
        {"0.03 s before the end", kDuration, kDuration - 0.03, true},
        {"0.06 s before the end", kDuration, kDuration - 0.06, false},
        // A screen.mov shorter than the wall-clock duration: its end is where playing stops.
        {"0.03 s before the media's end", kDuration + 1, kDuration - 0.03, true},
        {"0.06 s before the media's end", kDuration + 1, kDuration - 0.06, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller().open(variant("d" + std::to_string(c.metaDuration) + ".recording",
                                  [&](nlohmann::json& meta) { meta["duration"] = c.metaDuration; }));
        EXPECT_EQ(controller().duration(), c.metaDuration);
        controller().seek(c.start);
        controller().play();
        // The controller's playhead is set exactly; the player's own clock is only checked within
        // 0.5 s.
        const double expected = c.restarts ? 0 : c.start;
        EXPECT_DOUBLE_EQ(controller().currentTime(), expected);
        // Where the player started (it stands there for the common start, and a busy machine may take a
        // moment to read it): far from the other case either way.
        EXPECT_NEAR(controller().player()->currentTime(), expected, 0.5);
        EXPECT_TRUE(controller().isPlaying());
        EXPECT_TRUE(controller().renderer()->isPlaying());
        controller().pause();
        EXPECT_FALSE(controller().isPlaying());
        EXPECT_FALSE(controller().renderer()->isPlaying());
    }
}

TEST_F(PreviewControllerPlaybackTest, TheCameraPlayerStandsAtItsStartUntilThePlayheadReachesItsDelay) {
    struct Case {
        double playhead;
        double firstCameraTime;
        double playFor;
    };
    controller().open(*late_);
    // At playhead 0.2 the camera has not started (0.2 < 0.5), so it stands at 0, and 0.6 s of play
    // carries the playhead past the delay. At 2.0 the camera starts at 2.0 − 0.5 = 1.5.
    for (const Case c : {Case{0.2, 0.0, 0.6}, Case{2.0, 1.5, 0.3}}) {
        SCOPED_TRACE(c.playhead);
        controller().seek(c.playhead);
        ASSERT_TRUE(settled(controller().cameraPlayer()));
        controller().play();
        // The camera starts at its own time for the playhead (read first, so the screen's time read
        // after it is at least the one it was derived from).
        const double firstCamera = controller().cameraPlayer()->currentTime();
        const double firstMain = controller().player()->currentTime();
        EXPECT_GE(firstCamera, c.firstCameraTime);
        // The camera is read first, so the screen's later reading is at least the time the
        // camera's start was derived from.
        EXPECT_LE(firstCamera, std::max(0.0, firstMain - kCameraDelay) + 1e-9);
        EXPECT_NEAR(firstCamera, c.firstCameraTime, 0.5) << "far from the playhead's own time either way";
        bool leftZero = false;
        const double until = testing::steadySeconds() + c.playFor;
        while (testing::steadySeconds() < until) {
            controller().tick();
            const std::optional<PreviewController::CameraSyncSample> sample = controller().cameraSyncProbe();
            ASSERT_TRUE(sample);
            // The wanted camera time is the screen time less the delay, floored at 0: a main time
            // of 0.3 gives 0 and one of 2.0 gives 1.5.
            const double wanted = std::max(0.0, sample->mainTime - kCameraDelay);
            EXPECT_DOUBLE_EQ(sample->wantedTime, wanted);
            EXPECT_DOUBLE_EQ(sample->drift, sample->cameraTime - wanted);
            // The drift stays within 0 and kReadApart, with 1e-9 allowed for rounding below 0.
            EXPECT_GE(sample->drift, -1e-9);
            EXPECT_LE(sample->drift, kReadApart);
            // The 0.01 s margin keeps readings right at the delay out of this check.
            if (sample->mainTime < kCameraDelay - 0.01) {
                EXPECT_EQ(sample->cameraTime, 0) << "at main time " << sample->mainTime;
                EXPECT_EQ(sample->drift, sample->cameraTime) << "nothing is wanted before the camera started";
            }
            EXPECT_FALSE(sample->micDrift);
            // Set once any sample shows the camera past 0; it is checked after the loop.
            leftZero = leftZero || sample->cameraTime > 0;
            EXPECT_TRUE(controller().renderer()->cameraItemTime());
            testing::sleepSeconds(kTurn);
        }
        EXPECT_TRUE(leftZero) << "the camera runs once the playhead passes its delay";
        controller().pause();
    }
}

TEST_F(PreviewControllerPlaybackTest, SeekClampsToTheRecordingAndMovesTheCameraToItsOwnTime) {
    struct Case {
        double to;
        double playhead;
        double cameraTime;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    controller().open(*late_);
    for (bool playing : {false, true}) {
        if (playing) controller().play();
        // From −3 the playhead clamps to 0; from 13 it clamps to 3 with the camera at 2.5. NaN
        // follows the 2.0 case and leaves the playhead and camera where that case put them, so the
        // order of cases matters.
        for (const Case c : {Case{-3, 0, 0}, Case{kDuration + 10, kDuration, kDuration - kCameraDelay},
                             Case{0.2, 0.2, 0}, Case{2.0, 2.0, 1.5}, Case{nan, 2.0, 1.5}}) {
            SCOPED_TRACE(::testing::Message() << "to " << c.to << (playing ? " playing" : " paused"));
            controller().seek(c.to);
            EXPECT_EQ(controller().currentTime(), c.playhead);
            EXPECT_EQ(controller().renderer()->currentTime(), c.playhead);
            EXPECT_EQ(controller().isPlaying(), playing);
            // Only paused are the players' clocks still exactly where the seek put them.
            if (!playing) {  // playing, the players' clocks have moved on from there already
                EXPECT_EQ(controller().player()->currentTime(), c.playhead);
                EXPECT_NEAR(controller().cameraPlayer()->currentTime(), c.cameraTime, 1e-9);
            }
        }
    }
    controller().pause();
}

TEST_F(PreviewControllerPlaybackTest, TickCopiesThePlayersTimesAndTheEndClearsIsPlayingOnce) {
    controller().open(*late_);
    controller().seek(1.0);
    controller().tick();
    EXPECT_EQ(controller().currentTime(), 1.0);
    EXPECT_EQ(controller().renderer()->cameraItemTime(), controller().cameraPlayer()->currentTime());
    // At playhead 1.0 the camera's own time is 1.0 − 0.5.
    EXPECT_EQ(controller().renderer()->cameraItemTime(), 0.5);

    // Starts 0.3 s before the end so the end arrives quickly. The signal is connected after
    // play(), so only the change at the end is counted.
    controller().seek(kDuration - 0.3);
    controller().play();
    int changes = 0;
    QObject::connect(&controller(), &PreviewController::isPlayingChanged, [&] { ++changes; });
    double last = controller().currentTime();
    // Each turn ticks and checks that the playhead only moves forward and never passes 3 s, until
    // playback stops by itself.
    ASSERT_TRUE(turnUntil(
        [&] {
            controller().tick();
            EXPECT_GE(controller().currentTime(), last) << "the playhead moves forward";
            EXPECT_LE(controller().currentTime(), kDuration);
            last = controller().currentTime();
            return !controller().isPlaying();
        },
        kSettleSeconds));
    EXPECT_FALSE(controller().renderer()->isPlaying());
    EXPECT_FALSE(controller().player()->isPlaying()) << "the player paused itself at its end";
    EXPECT_GT(controller().currentTime(), kDuration - 0.3);
    // Events run for another 0.3 s so that a second isPlayingChanged would be caught before
    // counting.
    turnUntil([] { return false; }, 0.3);
    EXPECT_EQ(changes, 1);
    controller().tick();
    EXPECT_EQ(controller().currentTime(), last) << "a paused playhead stays where the last tick put it";
}

TEST_F(PreviewControllerPlaybackTest, ClosingReleasesThePlayersAndPlaybackThenDoesNothing) {
    controller().open(*late_);
    controller().play();
    // Closing while playing must also stop playback; every call after it acts on nothing.
    controller().closeRecording();
    EXPECT_FALSE(controller().player());
    EXPECT_FALSE(controller().cameraPlayer());
    EXPECT_FALSE(controller().isPlaying());
    EXPECT_FALSE(controller().renderer()->screenFrames());
    EXPECT_FALSE(controller().renderer()->cameraFrames());
    controller().seek(1);
    controller().play();
    controller().tick();
    EXPECT_EQ(controller().currentTime(), 0);
    EXPECT_FALSE(controller().isPlaying());
    EXPECT_FALSE(controller().renderer()->cameraItemTime());
    // These are the same empty results as before any recording was opened.
    EXPECT_EQ(controller().audioDiagnostics(), PreviewController::AudioDiagnostics{});
    EXPECT_FALSE(controller().cameraSyncProbe());
    EXPECT_EQ(controller().compositionTrackDump(), std::vector<std::string>{"没有播放项"});
    EXPECT_EQ(controller().compositionLayoutIssues(kDuration), std::nullopt);
}

TEST_F(PreviewControllerPlaybackTest, AudioDiagnosticsTellTheScreenPlayersState) {
    EXPECT_EQ(controller().audioDiagnostics(), PreviewController::AudioDiagnostics{}) << "nothing open";

    controller().open(*late_);
    // Waits for the screen player to settle so the diagnostics compare in a steady state.
    ASSERT_TRUE(settled(controller().player()));
    // The whole struct is compared at once; the last field reads "ready". Only rate is checked
    // while playing.
    EXPECT_EQ(controller().audioDiagnostics(), (PreviewController::AudioDiagnostics{true, 0, 1, false, 2, "就绪"}));
    controller().play();
    EXPECT_EQ(controller().audioDiagnostics().rate, 1.0f);
    controller().pause();

    // A screen movie that does not play is not opened: the open recording's player is still the one told.
    const fs::path broken = variant("broken.recording", [](nlohmann::json&) {});
    // An empty screen.mov makes the open fail, so the earlier recording's diagnostics stay as they
    // were.
    testing::writeFile(broken / "screen.mov", "");
    controller().open(broken);
    EXPECT_EQ(controller().audioDiagnostics(), (PreviewController::AudioDiagnostics{true, 0, 1, false, 2, "就绪"}));
}

TEST_F(PreviewControllerPlaybackTest, ADamagedNarrationLeavesOneAudioTrackAndTheLayoutCheckSaysSo) {
    const fs::path damaged = variant("damaged-mic.recording", [](nlohmann::json&) {});
    // The narration file exists but cannot be read, so the composition is built with the screen's
    // sound alone.
    testing::writeFile(damaged / "mic.m4a", "not a movie");
    controller().open(damaged);
    EXPECT_EQ(controller().audioTrackIDs(), (Tracks{2, std::nullopt}));
    EXPECT_EQ(controller().compositionLayoutIssues(kDuration), "只有 1 条音轨——麦克风没挂上");
}

TEST_F(PreviewControllerPlaybackTest, BeforeTheCameraStartsTheWantedCameraTimeIsZero) {
    // The camera 0.4 s after the screen, the playhead at 0.3.
    controller().open(variant("camera-0.4.recording", [](nlohmann::json& meta) {
        // The camera start is written relative to the screen's first frame, so only the 0.4 s
        // difference matters.
        meta["cameraFirstFramePTS"] = meta["firstFramePTS"].get<double>() + 0.4;
    }));
    controller().seek(0.3);
    const std::optional<PreviewController::CameraSyncSample> sample = controller().cameraSyncProbe();
    ASSERT_TRUE(sample);
    EXPECT_DOUBLE_EQ(sample->mainTime, 0.3);
    // A main time of 0.3 is before the camera's 0.4 start, so nothing is wanted and the drift is
    // simply the camera's own time.
    EXPECT_EQ(sample->wantedTime, 0);
    EXPECT_EQ(sample->drift, sample->cameraTime);
    ASSERT_TRUE(settled(controller().cameraPlayer()));
    const std::optional<PreviewController::CameraSyncSample> settledSample = controller().cameraSyncProbe();
    ASSERT_TRUE(settledSample);
    // Once the camera settles, both ways of detecting a new frame report one, because no frame has
    // been handed to the renderer yet.
    EXPECT_TRUE(settledSample->newFrameByMapping && settledSample->newFrameByCameraClock) << "nothing handed out";
}

}  // namespace
}  // namespace tavix
