// The room a start needs: one figure for what the user chose, whatever room the disk has, and enough for the
// recording to run kStartSeconds at its nominal rate before its disk watch stops it.
#include "capture/CaptureGeometry.h"
#include "capture/OpenPackageFolder.h"
#include "capture/PackageWatch.h"
#include "capture/RecordingSession.h"
#include "capture/StartRoom.h"

#include <gtest/gtest.h>

#include <string>

namespace tavix {
namespace {

RecordingRates displayRates(int64_t width, int64_t height, bool sound, bool camera = false) {
    return {captureBitRate(RecordingSession::kBppCoefficient, width, height, RecordingSession::kFps), sound, sound,
            camera};
}

std::string refusalText(const char* left, const char* needed) {
    return std::string("磁盘空间不足：录制库所在的磁盘只剩 ") + left + "，开始录制至少要有 " + needed +
           " 可用空间。清理出空间，或换一个保存位置后再试。";
}

constexpr int64_t KiB = 1024, MiB = 1024 * 1024;

// The room on the disk before the start, from none to plenty, for a 1080p and a 4K display with system audio and
// microphone: every refusal names the same figure (rounded up) and the disk's room as it is (rounded down: 40 KiB
// is 40.96 KB, told as 40), and a disk with that figure's room starts.
TEST(StartRoomTest, EveryRefusalNamesTheSameFigureAndTheRoomTheDiskHas) {
    struct Display {
        const char* name;
        int64_t width, height;
        const char* figure;
    };
    struct Room {
        int64_t bytes;
        const char* said;
    };
    const Room rooms[] = {
        {0, "0 KB"},           {40 * KiB, "40 KB"},
        {500 * KiB, "512 KB"}, {int64_t(1.1 * MiB), "1.1 MB"},
        {2 * MiB, "2.0 MB"},   {int64_t(2.7 * MiB), "2.8 MB"},
        {5 * MiB, "5.2 MB"},   {10 * MiB, "10.4 MB"},
        {20 * MiB, "20.9 MB"}, {50 * MiB, "52.4 MB"},
    };
    for (const Display& display : {Display{"1080p", 1920, 1080, "10.9 MB"}, Display{"4K", 3840, 2160, "38.8 MB"}}) {
        SCOPED_TRACE(display.name);
        const int64_t needed = StartRoom::neededBytes(displayRates(display.width, display.height, true));
        for (const Room& room : rooms) {
            SCOPED_TRACE(room.bytes);
            const std::optional<std::string> refusal = StartRoom::refusal(room.bytes, needed);
            if (room.bytes < needed) {
                EXPECT_EQ(refusal, refusalText(room.said, display.figure));
            } else {
                EXPECT_FALSE(refusal) << *refusal;
            }
        }
        // The figure said is room enough; a byte less than what is needed is not.
        EXPECT_FALSE(StartRoom::refusal(int64_t(std::stod(display.figure) * 1e6), needed));
        EXPECT_FALSE(StartRoom::refusal(needed, needed));
        EXPECT_TRUE(StartRoom::refusal(needed - 1, needed));
    }
}

// A disk with just the room a start needs, for pictures from small to 4K, with and without sound and camera: the
// start keeps meta.json's room, and the recording writes at its nominal rate, all of it still held by the recorders
// or all of it on the disk. The disk watch lets it run kStartSeconds and stops it soon after.
TEST(StartRoomTest, AStartThatIsAllowedRunsItsSecondsBeforeTheWatchStopsIt) {
    struct Choice {
        int64_t width, height;
        bool sound, camera;
    };
    for (const Choice& choice :
         {Choice{320, 180, false, false}, Choice{320, 180, true, false}, Choice{1920, 1080, true, false},
          Choice{1920, 1080, true, true}, Choice{3840, 2160, false, false}, Choice{3840, 2160, true, true}}) {
        SCOPED_TRACE(testing::Message() << choice.width << "x" << choice.height << " sound " << choice.sound
                                        << " camera " << choice.camera);
        const RecordingRates rates = displayRates(choice.width, choice.height, choice.sound, choice.camera);
        const int64_t margin = PackageWatch::marginBytes(rates.watchedBitsPerSecond());
        const int64_t left = StartRoom::neededBytes(rates) - int64_t(OpenPackageFolder::kRoomBytes);
        const auto recorded = [&](double seconds) { return int64_t(seconds * double(rates.bitsPerSecond()) / 8); };
        for (double seconds = 0; seconds <= StartRoom::kStartSeconds; seconds += 0.2) {
            EXPECT_FALSE(PackageWatch::runsOut(left, recorded(seconds), margin)) << seconds << " s, held";
            EXPECT_FALSE(PackageWatch::runsOut(left - recorded(seconds), 0, margin)) << seconds << " s, written";
        }
        const double later = StartRoom::kStartSeconds + 0.2;
        EXPECT_TRUE(PackageWatch::runsOut(left - recorded(later), 0, margin)) << "the figure asks for more than needed";
    }
}

}  // namespace
}  // namespace tavix
