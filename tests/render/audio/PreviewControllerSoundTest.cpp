// The editor's volumes as heard: the controller's audio mix on its screen player, recorded at the monitor
// of a null sink of the test's own. Levels are compared inside one recording.
#include "render/controller/PreviewController.h"
#include "render/player/MediaPlayer.h"
#include "render/support/ControllerFixtures.h"
#include "render/support/MonitorRecording.h"
#include "render/support/PlayerWaits.h"
#include "support/SoundFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavix {
namespace {

using namespace tavix::testing;

TEST(PreviewControllerSoundTest, SystemVolumeZeroSilencesTheSystemSoundAndMicVolumeTwoDoublesTheNarration) {
    PrivateSpeakers speakers;  // before the player connects to the server
    ControllerRig rig;
    // 3 s: the system sound a 1 kHz tone, the narration a 600 Hz tone, both from 0.
    const std::filesystem::path package = writeRecording(rig.root, "sound.recording", 3.0);
    makeScreenMovie(package / "screen.mov", 3.0, true);
    makeMicrophone(package / "mic.m4a", 3.0);
    PreviewController& controller = *rig.controller;
    controller.open(package);
    ASSERT_EQ(controller.audioTrackIDs(), (PreviewController::AudioTrackIDs{2, 3}));
    const MediaPlayer& player = *controller.player();
    ASSERT_TRUE(player.hasSound());
    const auto setVolumes = [&](double system, double mic) {
        controller.renderer()->editSettings([&](RendererSettings& s) {
            s.systemVolume = system;
            s.micVolume = mic;
        });
        controller.applyAudioMix();
    };

    double system = 0, systemMuted = 0, narration = 0, narrationDoubled = 0;
    withoutStalls(player, [&] {
        setVolumes(1, 1);
        MonitorRecording monitor(speakers.monitor(), rig.scratch / "monitor.wav");
        controller.seek(0);
        controller.play();
        ASSERT_TRUE(waitForTime(player, 1.0));
        setVolumes(0, 2);
        ASSERT_TRUE(waitForTime(player, 2.0));
        controller.pause();
        const media::StereoSamples heard = monitor.finish();
        const double start = toneCrossing(heard, kSystemToneHz, 0, true);  // item time 0
        ASSERT_GE(start, 0) << "the system sound was not heard";
        // Windows well clear of the change (the sound queued before it plays as it was).
        system = toneDecibels(heard, kSystemToneHz, start + 0.4, start + 0.9);
        narration = toneDecibels(heard, kMicToneHz, start + 0.4, start + 0.9);
        systemMuted = toneDecibels(heard, kSystemToneHz, start + 1.35, start + 1.9);
        narrationDoubled = toneDecibels(heard, kMicToneHz, start + 1.35, start + 1.9);
    });
    EXPECT_NEAR(system, 0, 0.5);
    EXPECT_NEAR(narration, 0, 0.5);
    EXPECT_LT(systemMuted, -40);
    EXPECT_NEAR(narrationDoubled - narration, 20 * std::log10(2.0), 0.5);
}

}  // namespace
}  // namespace tavix
