/*
 * Tests CameraRecorder against a synthetic camera catalog. A refused start returns a typed error
 * and leaves no file; frames are encoded to an H.264 movie at 1280 x 720. The recorder reports its
 * first frame time, its first lit frame time, the count of frames written and any writer failure.
 * The catalog records when it delivered each frame, and those times are the reference for the
 * recorder's timestamps. Waits for frames poll with eventually instead of asserting timings, and
 * FileSizeLimit makes the writer fail partway through.
 */
#include "base/concurrency/HostClock.h"
#include "capture/CameraRecorder.h"
#include "platform/camera/SyntheticCameraSource.h"
#include "support/FileSizeLimit.h"
#include "support/MediaFixtures.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

namespace tavix {
namespace {

using camera::CameraDevice;
using camera::CameraFrame;
using camera::SyntheticCameraCatalog;
using camera::SyntheticCameraSettings;
using Case = CameraRecorder::CameraError::Case;
using tavix::testing::ScratchFolder;

const CameraDevice kCamera{"synthetic:0", "合成摄像头", "virtual"};
const CameraDevice kBusyCamera{"synthetic:1", "被占用的摄像头", "virtual"};

// A catalog of kCamera alone, with these settings.
std::shared_ptr<SyntheticCameraCatalog> oneCamera(const SyntheticCameraSettings& settings) {
    return std::make_shared<SyntheticCameraCatalog>(
        std::vector<SyntheticCameraCatalog::Camera>{{kCamera, settings, false}});
}

// Waits (without a timing assertion) until the condition holds; false only if it never does.
template <class Condition>
bool eventually(Condition condition) {
    // It gives up after 30 seconds of host clock time and checks every 5 ms; the limit only stops
    // a hung test and is never asserted as a timing.
    const double giveUp = hostNow() + 30;
    while (!condition()) {
        if (hostNow() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A 1280 x 720 frame whose 320 sampled green bytes hold `sampled` (the rest of the picture `rest`),
// with rows padded beyond the picture's width.
CameraFrame gridFrame(const std::vector<uint8_t>& sampled, uint8_t rest) {
    CameraFrame frame;
    frame.width = 1280;
    frame.height = 720;
    // The 64 extra bytes per row make the stride differ from width times 4, so a reader that
    // ignored bytesPerRow would sample the wrong bytes.
    frame.bytesPerRow = 1280 * 4 + 64;
    frame.pixels.assign(size_t(frame.bytesPerRow) * frame.height, rest);
    size_t i = 0;
    // The samples go into byte 1 of pixels on a 16 x 20 grid: every 45th row (720*r/16) and every
    // 64th column (1280*c/20), 4 bytes per pixel, in row order. sampled[0] lands at the top left
    // and sampled[319] at row 675, column 1216.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 20; ++c)
            frame.pixels[size_t(720 * r / 16) * frame.bytesPerRow + size_t(1280 * c / 20) * 4 + 1] = sampled[i++];
    return frame;
}

TEST(CameraRecorderTest, IsLitSumsTheGreenOfTheGridAndTakesAnUnreadableFrameForLit) {
    // The 320 samples of 8 sum to 2560, which must read as lit; lowering the last one to 7 gives
    // 2559, which must read as dark.
    std::vector<uint8_t> eights(320, 8);
    std::vector<uint8_t> justBelow = eights;
    justBelow[319] = 7;  // 2559
    // This frame has a size but no pixel bytes, and the next has zero width; neither can be read,
    // and both must count as lit.
    CameraFrame noPixels;
    noPixels.width = 1280;
    noPixels.height = 720;
    noPixels.bytesPerRow = 1280 * 4;
    CameraFrame empty = gridFrame(eights, 0);
    empty.width = 0;
    struct Row {
        const char* name;
        CameraFrame frame;
        bool lit;
    };
    const Row rows[] = {
        {"black", gridFrame(std::vector<uint8_t>(320, 0), 0), false},
        {"sum 2559", gridFrame(justBelow, 0), false},
        {"sum 2560", gridFrame(eights, 0), true},
        {"bright between the samples only", gridFrame(std::vector<uint8_t>(320, 0), 255), false},
        {"no base address", noPixels, true},
        {"no width", empty, true},
    };
    for (const Row& row : rows) EXPECT_EQ(CameraRecorder::isLit(row.frame), row.lit) << row.name;
}

TEST(CameraRecorderTest, StartFailuresSayWhyAndLeaveTheRecorderIdle) {
    ScratchFolder folder;
    const auto url = folder / "camera.mov";
    struct Row {
        const char* name;
        std::vector<SyntheticCameraCatalog::Camera> cameras;
        std::optional<CameraDevice> device;
        std::filesystem::path url;
        Case kind;
        std::string description;  // its start
    };
    // Each row builds its own catalog. Descriptions are compared as prefixes, since some end at a
    // colon before further text.
    const std::vector<Row> rows{
        {"no camera at all", {}, std::nullopt, url, Case::noDevice, "找不到可用的摄像头"},
        {"held by another program",
         {{kBusyCamera, {}, true}},
         std::nullopt,
         url,
         Case::cannotAddInput,
         "摄像头无法加入捕获会话（可能被其它 App 占用）"},
        {"a camera that went away",
         {{kCamera, {}, false}},
         CameraDevice{"synthetic:7", "拔掉的摄像头", "usb"},
         url,
         Case::deviceFailed,
         "无法打开摄像头 synthetic:7："},
        {"a folder that is not there",
         {{kCamera, {}, false}},
         std::nullopt,
         folder / "gone" / "camera.mov",
         Case::writerSetupFailed,
         "无法创建摄像头写入器："},
    };
    for (const Row& row : rows) {
        CameraRecorder recorder(std::make_shared<SyntheticCameraCatalog>(row.cameras));
        const auto started = recorder.start(row.device, row.url);
        ASSERT_FALSE(started) << row.name;
        EXPECT_EQ(started.error().kind, row.kind) << row.name;
        EXPECT_TRUE(started.error().description().starts_with(row.description))
            << row.name << ": " << started.error().description();
        // After a refused start there is no frame to show, stop is still allowed, and no file may
        // exist at the url.
        EXPECT_EQ(recorder.latestFrame(), nullptr);
        recorder.stop();
        EXPECT_FALSE(std::filesystem::exists(row.url)) << row.name;
    }
}

void expectNothingRecorded(const CameraRecorder& recorder) {
    EXPECT_FALSE(recorder.firstFramePTS());
    EXPECT_FALSE(recorder.firstLitFramePTS());
    EXPECT_FALSE(recorder.failure());
    EXPECT_EQ(recorder.frameCount(), 0);
}

TEST(CameraRecorderTest, StopWithoutStartReturnsWithNothingRecorded) {
    CameraRecorder recorder(std::make_shared<SyntheticCameraCatalog>(std::vector<SyntheticCameraCatalog::Camera>{}));
    recorder.stop();
    // The second stop checks that repeating stop on an idle recorder changes nothing.
    recorder.stop();
    expectNothingRecorded(recorder);
}

TEST(CameraRecorderTest, ACameraWithoutFramesLeavesNoFileAndNoTimes) {
    ScratchFolder folder;
    const auto url = folder / "camera.mov";
    // A file from an earlier run sits at the url; a recording that gets no frames must not leave
    // any file there.
    std::ofstream(url) << "an earlier recording's camera";
    SyntheticCameraSettings silent;
    silent.frameCount = 0;
    CameraRecorder recorder(oneCamera(silent));
    ASSERT_TRUE(recorder.start(std::nullopt, url));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    recorder.stop();
    EXPECT_FALSE(std::filesystem::exists(url));
    expectNothingRecorded(recorder);
}

// Three black frames, then the bars: the file starts at the first frame, the lit time is the fourth's.
// Slow frames (5 a second), so that every frame reaches the recorder; on a busy machine the encoder may
// still refuse some (dropped as designed), so the file is checked against the frames it took.
TEST(CameraRecorderTest, RecordsH264At1280x720AndTimesTheFirstAndTheFirstLitFrame) {
    ScratchFolder folder;
    const auto url = folder / "camera.mov";
    SyntheticCameraSettings settings;
    // The 640 x 480 input is still written at 1280 x 720, while latestFrame keeps the camera's own
    // width of 640.
    settings.width = 640;  // 4:3, brought to 1280 x 720
    settings.height = 480;
    settings.fps = 5;
    settings.darkFrames = 3;
    settings.frameCount = 6;
    auto catalog = oneCamera(settings);
    CameraRecorder recorder(catalog);
    ASSERT_EQ(recorder.availableCameras(), std::vector<CameraDevice>{kCamera});
    ASSERT_TRUE(recorder.start(std::nullopt, url));
    // It waits for all six frames before stopping, so the first and first-lit times can be
    // compared with the catalog's.
    ASSERT_TRUE(eventually([&] { return catalog->deliveredFrameTimes().size() == 6; }));
    ASSERT_TRUE(eventually([&] { return recorder.latestFrame() != nullptr; }));
    EXPECT_EQ(recorder.latestFrame()->width, 640);
    recorder.stop();
    // Stop clears the latest frame.
    EXPECT_EQ(recorder.latestFrame(), nullptr);

    const std::vector<double> times = catalog->deliveredFrameTimes();
    EXPECT_EQ(recorder.firstFramePTS(), times[0]);
    // darkFrames = 3 makes frames 0 to 2 black, so the first lit frame is the fourth, times[3].
    EXPECT_EQ(recorder.firstLitFramePTS(), times[3]);
    EXPECT_FALSE(recorder.failure());
    // Any count from 1 to 6 is accepted, since the encoder may drop frames; the file is then
    // checked against this count.
    const int64_t written = recorder.frameCount();
    EXPECT_GE(written, 1);
    EXPECT_LE(written, 6);

    const auto stream = media::testing::probeVideoStream(url);
    EXPECT_EQ(stream.at("codec_name"), "h264");
    EXPECT_EQ(stream.at("profile"), "High");
    EXPECT_EQ(stream.at("width"), "1280");
    EXPECT_EQ(stream.at("height"), "720");
    EXPECT_EQ(stream.at("nb_frames"), std::to_string(written));
    // x264 states the bit rate it was asked for in the stream (kbit/s): 1,658,880 bit/s.
    std::ifstream file(url, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    // The search text ends with a space, so 1658 cannot match the start of a longer number.
    EXPECT_NE(bytes.find("bitrate=1658 "), std::string::npos);
    const auto packets = media::testing::probeVideoPackets(url);
    ASSERT_EQ(packets.size(), size_t(written));
    // Packet times are relative to the first frame, so the first packet sits at zero within 2 ms.
    EXPECT_NEAR(packets[0].ptsSeconds, 0, 0.002);
    for (const auto& packet : packets)  // each at its own frame's time after the first
        EXPECT_TRUE(std::any_of(times.begin(), times.end(), [&](double t) {
            return std::abs(packet.ptsSeconds - (t - times[0])) < 0.002;
        })) << packet.ptsSeconds;
}

// A camera that falls silent while the file fails behind its last frames (the encoder and the file's
// buffer lag the frames by a varying amount): no later frame can see the failure, stop must.
TEST(CameraRecorderTest, AWriterThatFailsAfterTheLastFrameIsReportedAtStop) {
    // The different frame counts vary how far the failing write lags the last frame; in every
    // case, stop must report the failure.
    for (int frames : {1, 18, 20, 25}) {
        ScratchFolder folder;
        SyntheticCameraSettings settings;
        settings.fps = 60;
        settings.frameCount = frames;
        auto catalog = oneCamera(settings);
        CameraRecorder recorder(catalog);
        {
            tavix::testing::FileSizeLimit limit(2 * 1024);  // the header fits, the pictures do not
            ASSERT_TRUE(recorder.start(std::nullopt, folder / "camera.mov"));
            ASSERT_TRUE(eventually([&] { return catalog->deliveredFrameTimes().size() == size_t(frames); }));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the encoder catches up meanwhile
            recorder.stop();
        }
        EXPECT_EQ(recorder.firstFramePTS(), catalog->deliveredFrameTimes()[0]) << frames << " frames";
        EXPECT_EQ(recorder.failure(), "camera.mov 超过了系统允许的文件大小，无法继续写入") << frames << " frames";
    }
}

TEST(CameraRecorderTest, AWriterFailureIsKeptOnceAndTheNextRecordingStartsClean) {
    ScratchFolder folder;
    SyntheticCameraSettings settings;
    settings.width = 1280;
    settings.height = 720;
    settings.fps = 30;
    auto catalog = oneCamera(settings);
    CameraRecorder recorder(catalog);
    {
        // The 64 KiB limit and the stderr capture span start and stop, so the log can be searched
        // for writer failure lines.
        tavix::testing::FileSizeLimit limit(64 * 1024);
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(recorder.start(std::nullopt, folder / "first.mov"));
        // The moving bars at this rate pass the limit within a second; frames keep coming after that.
        ASSERT_TRUE(eventually([&] { return recorder.failure().has_value(); }));
        const size_t seen = catalog->deliveredFrameTimes().size();
        // At least ten more frames arrive after the failure, so a recorder that logged on every
        // later frame would show more than one line.
        ASSERT_TRUE(eventually([&] { return catalog->deliveredFrameTimes().size() >= seen + 10; }));
        recorder.stop();
        const std::string log = ::testing::internal::GetCapturedStderr();
        size_t failures = 0;
        for (size_t at = log.find("camera writer failed"); at != std::string::npos;
             at = log.find("camera writer failed", at + 1))
            ++failures;
        EXPECT_EQ(failures, 1u) << log;
    }
    EXPECT_EQ(recorder.failure(), "first.mov 超过了系统允许的文件大小，无法继续写入");
    EXPECT_TRUE(recorder.firstFramePTS());

    // Frames delivered before the second start are skipped; the second recording's first frame is
    // the delivered frame at index before.
    const size_t before = catalog->deliveredFrameTimes().size();
    ASSERT_TRUE(recorder.start(std::nullopt, folder / "second.mov"));
    ASSERT_TRUE(eventually([&] { return catalog->deliveredFrameTimes().size() >= before + 3; }));
    recorder.stop();
    // The second start clears the earlier failure. With no dark frames set, the first lit time
    // equals the first frame time.
    EXPECT_FALSE(recorder.failure());
    EXPECT_EQ(recorder.firstFramePTS(), catalog->deliveredFrameTimes()[before]);
    EXPECT_EQ(recorder.firstLitFramePTS(), recorder.firstFramePTS());
    EXPECT_GE(recorder.frameCount(), 1);
    EXPECT_EQ(media::testing::probeVideoStream(folder / "second.mov").at("codec_name"), "h264");
}

}  // namespace
}  // namespace tavix
