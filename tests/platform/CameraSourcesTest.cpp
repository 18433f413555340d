/*
 * Tests the camera layer. It covers reading V4L2 bus names, listing and ordering video nodes, and
 * deciding whether camera access is allowed. It also covers choosing frame times, turning YUYV and
 * MJPEG into four-byte pixels and centre-cropping a frame to fill a 16:9 output. Further tests
 * check reuse of pooled frames and the synthetic source and catalog, which need no device.
 * Collector gathers frames delivered on a source's own thread behind a mutex and polls until
 * enough arrive.
 */
#include "base/concurrency/HostClock.h"
#include "platform/camera/CameraFramePool.h"
#include "platform/camera/CameraPictureFit.h"
#include "platform/camera/CameraPixelFormats.h"
#include "platform/camera/SyntheticCameraSource.h"
#include "platform/camera/V4l2CameraSource.h"
#include "platform/camera/V4l2Devices.h"
#include "platform/camera/V4l2Node.h"
#include "platform/media/JpegWriter.h"
#include "support/ScratchFolder.h"
#include "support/UnprivilegedFileAccess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

namespace tavix::camera {
namespace {

using tavix::testing::ScratchFolder;
using tavix::testing::UnprivilegedFileAccess;

// Reads byte 1 of a pixel, which is green in both RGBA and BGRA, stepping rows by bytesPerRow.
uint8_t greenAt(const CameraFrame& frame, int x, int y) {
    return frame.pixels[size_t(y) * frame.bytesPerRow + size_t(x) * 4 + 1];
}

// Builds a zero-filled frame whose rows are exactly width*4 bytes, for converters to write into or
// fitToCover to read.
CameraFrame blankFrame(int width, int height) {
    CameraFrame frame;
    frame.width = width;
    frame.height = height;
    frame.bytesPerRow = width * 4;
    frame.pixels.assign(size_t(frame.bytesPerRow) * height, 0);
    return frame;
}

TEST(V4l2NodeTest, BusTypeIsTheKindOfConnectionInLowerCase) {
    struct Case {
        const char* busInfo;
        const char* type;
    };
    // The cases cover a dash-separated prefix, a colon-separated one, upper case folded to lower,
    // and an empty or leading-dash string, both of which give unknown.
    for (auto [info, type] : {Case{"usb-0000:00:14.0-1", "usb"}, Case{"platform:vivid-000", "platform"},
                              Case{"PCI:0000:01:00.0", "pci"}, Case{"", "unknown"}, Case{"-x", "unknown"}})
        EXPECT_EQ(busType(info), type) << info;
}

TEST(V4l2NodeTest, VideoNodesComeInNumberOrderAndOthersAreLeftOut) {
    ScratchFolder dir;
    // Only "video" followed by digits alone counts, and the nodes sort by number, so video10 comes
    // after video2 although string order would put it first.
    for (const char* name : {"video10", "video2", "video0", "video", "videox", "video1a", "vbi0", "media0"})
        std::ofstream(dir / name).put('x');
    std::vector<std::string> names;
    for (const auto& node : videoNodes(dir.path())) names.push_back(node.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"video0", "video2", "video10"}));
    // A missing directory yields an empty list rather than an error.
    EXPECT_TRUE(videoNodes(dir / "missing").empty());
}

TEST(V4l2DevicesTest, NodesThatAreNotCamerasAreNotListedAndRefuseNothing) {
    ScratchFolder dir;
    std::ofstream(dir / "video0") << "not a device";
    EXPECT_TRUE(listCaptureDevices(dir.path()).empty());
    // A file that is no capture device is left out of the list but does not deny access, and
    // neither does a folder with no video nodes.
    EXPECT_TRUE(cameraAccessAllowed(dir.path()));
    EXPECT_TRUE(cameraAccessAllowed(dir / "missing"));  // no video nodes at all
}

// Looked at as an ordinary user also when the tests run as root, who opens every node.
TEST(V4l2DevicesTest, AVideoNodeThisUserIsRefusedDeniesTheCamera) {
    ScratchFolder dir;
    // Others get read and execute rights on the folder so an ordinary user can reach the node;
    // only the node itself is closed to them.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    std::ofstream(dir / "video0") << "closed";
    std::filesystem::permissions(dir / "video0", std::filesystem::perms::none);
    // While this object lives, file access is checked as an ordinary user, so root's ability to
    // open anything cannot hide the refusal.
    const UnprivilegedFileAccess asAUser;
    EXPECT_FALSE(cameraAccessAllowed(dir.path()));
}

TEST(V4l2CameraSourceTest, FrameTimesAreTheDriversMonotonicStampElseTheDequeueTime) {
    // The driver's stamp is used only when it is monotonic and nonzero; otherwise the dequeue time
    // is used.
    EXPECT_DOUBLE_EQ(captureTime(true, 812.25, 900.0), 812.25);
    EXPECT_DOUBLE_EQ(captureTime(false, 812.25, 900.0), 900.0);  // a wall-clock or unknown stamp
    EXPECT_DOUBLE_EQ(captureTime(true, 0, 900.0), 900.0);        // a driver that leaves it unset
}

TEST(V4l2CameraSourceTest, ANodeThatIsNotACameraDoesNotOpen) {
    ScratchFolder dir;
    std::ofstream(dir / "video0") << "not a device";
    // A path that does not exist and a regular file both fail with Reason::failed rather than
    // busy.
    const auto missing = V4l2CameraSource::open(CameraDevice{(dir / "video7").string(), "Gone", "usb"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().reason, CameraOpenError::Reason::failed);
    EXPECT_TRUE(missing.error().message.starts_with("无法打开摄像头 ")) << missing.error().message;
    const auto plainFile = V4l2CameraSource::open(CameraDevice{(dir / "video0").string(), "File", "usb"});
    ASSERT_FALSE(plainFile);
    EXPECT_EQ(plainFile.error().reason, CameraOpenError::Reason::failed);
}

TEST(CameraPixelFormatsTest, YuyvBecomesBgraWithTheLimitedRangeStretched) {
    // Two pixels per four bytes: Y0 U Y1 V. Black (16) and white (235) with neutral chroma.
    const std::vector<uint8_t> yuyv{16, 128, 235, 128, 235, 128, 16, 128};
    CameraFrame frame = blankFrame(2, 2);
    CameraPictureConverter converter;
    // A row stride of 4 bytes holds one Y0 U Y1 V group, that is two pixels, and the second row
    // swaps white and black. The limited-range stretch maps 16 to 0 and 235 to 255.
    ASSERT_TRUE(converter.convert(CameraPixelFormat::yuyv, yuyv.data(), yuyv.size(), 4, frame));
    EXPECT_EQ(greenAt(frame, 0, 0), 0);
    EXPECT_EQ(greenAt(frame, 1, 0), 255);
    EXPECT_EQ(greenAt(frame, 0, 1), 255);
    EXPECT_EQ(frame.pixels[3], 255);  // opaque
    // Input one byte short of two 4-byte rows is refused.
    EXPECT_FALSE(converter.convert(CameraPixelFormat::yuyv, yuyv.data(), yuyv.size() - 1, 4, frame));
}

TEST(CameraPixelFormatsTest, MjpegIsDecodedAndABrokenOrMisSizedPictureIsRefused) {
    media::RgbaImage picture{64, 48, {}};
    picture.pixels.assign(size_t(64) * 48 * 4, 0);
    for (size_t i = 0; i < picture.pixels.size(); i += 4) {
        picture.pixels[i + 1] = 200;  // green
        picture.pixels[i + 3] = 255;
    }
    const auto jpeg = media::encodeJpeg(picture, 0.9);
    ASSERT_TRUE(jpeg) << jpeg.error().message;
    const auto* bytes = reinterpret_cast<const uint8_t*>(jpeg->data());

    CameraFrame frame = blankFrame(64, 48);
    CameraPictureConverter converter;
    ASSERT_TRUE(converter.convert(CameraPixelFormat::mjpeg, bytes, jpeg->size(), 0, frame));
    // Lossy coding lets values drift, so they are checked within 6. Byte 2 is red in this BGRA
    // frame.
    EXPECT_NEAR(greenAt(frame, 32, 24), 200, 6);
    EXPECT_NEAR(frame.pixels[size_t(24) * frame.bytesPerRow + 32 * 4 + 2], 0, 6);  // red

    CameraFrame other = blankFrame(32, 24);
    // A picture whose decoded size differs from the frame is refused rather than scaled, and a
    // truncated stream is refused too.
    EXPECT_FALSE(converter.convert(CameraPixelFormat::mjpeg, bytes, jpeg->size(), 0, other));
    EXPECT_FALSE(converter.convert(CameraPixelFormat::mjpeg, bytes, jpeg->size() / 3, 0, frame));
}

TEST(CameraPictureFitTest, CoverKeepsTheMiddleOfAPictureOfAnotherShape) {
    struct Case {
        int width, height;
        CropRect crop;
    };
    // For 640x480 into 1280x720, the full width is kept and 640*9/16 = 360 rows from row
    // (480-360)/2 = 60. For 1000x1000, 1000*720/1280 = 562.5 is rounded down to 562 rows from row
    // 219. For 2560x720, 1280 columns are kept from column 640.
    for (auto [w, h, crop] :
         {Case{1280, 720, {0, 0, 1280, 720}}, Case{640, 480, {0, 60, 640, 360}}, Case{1920, 1080, {0, 0, 1920, 1080}},
          Case{2560, 720, {640, 0, 1280, 720}}, Case{1000, 1000, {0, 219, 1000, 562}}})
        EXPECT_EQ(coverCrop(w, h, 1280, 720), crop) << w << "x" << h;
}

TEST(CameraPictureFitTest, AFourByThreePictureFillsTheFileWithItsMiddle) {
    // Red bands above and below the 16:9 middle, green in it: only green may reach the file.
    CameraFrame frame = blankFrame(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            uint8_t* p = frame.pixels.data() + size_t(y) * frame.bytesPerRow + size_t(x) * 4;
            const bool middle = y >= 64 && y < 416;  // a little inside the kept rows 60..420
            p[1] = middle ? 255 : 0;
            p[2] = middle ? 0 : 255;
            p[3] = 255;
        }
    std::vector<uint8_t> out;
    // The output is packed 1280x720 rows. Sampling the corners, edges and centre shows that none
    // of the red bands outside the kept rows survived the scaling.
    ASSERT_TRUE(fitToCover(frame, 1280, 720, out));
    ASSERT_EQ(out.size(), size_t(1280) * 720 * 4);
    for (int y : {12, 360, 707})
        for (int x : {0, 640, 1279}) {
            const uint8_t* p = out.data() + (size_t(y) * 1280 + x) * 4;
            EXPECT_GT(p[1], 200) << x << "," << y;
            EXPECT_LT(p[2], 60) << x << "," << y;
        }
    // A frame with a size but an empty pixel buffer is refused.
    CameraFrame unreadable;
    unreadable.width = 640;
    unreadable.height = 480;
    EXPECT_FALSE(fitToCover(unreadable, 1280, 720, out));
}

TEST(CameraFramePoolTest, AFrameDroppedByItsLastHolderIsReused) {
    CameraFramePool pool;
    const uint8_t* first = nullptr;
    {
        auto frame = pool.take(64, 48);
        frame->pts = 5;
        first = frame->pixels.data();
        // 64 pixels of 4 bytes give 256-byte rows with no padding.
        EXPECT_EQ(frame->bytesPerRow, 256);
        EXPECT_EQ(frame->pixels.size(), size_t(256) * 48);
    }
    auto again = pool.take(64, 48);
    // The same buffer address shows the frame was reused, and pts back at 0 shows it was reset
    // before being handed out again.
    EXPECT_EQ(again->pixels.data(), first);
    EXPECT_EQ(again->pts, 0);
    std::shared_ptr<CameraFrame> outlivesThePool;
    {
        CameraFramePool shortLived;
        // The shared_ptr keeps this frame alive after its pool has been destroyed.
        outlivesThePool = shortLived.take(8, 8);
    }
    EXPECT_EQ(outlivesThePool->width, 8);  // still valid; freed when dropped
}

class Collector {
public:
    CameraSource::FrameHandler handler() {
        // Runs on the source's thread; the mutex keeps the push apart from the test thread's reads
        // in frames().
        return [this](std::shared_ptr<const CameraFrame> frame) {
            std::lock_guard lock(mutex_);
            frames_.push_back(std::move(frame));
        };
    }
    std::vector<std::shared_ptr<const CameraFrame>> frames() {
        std::lock_guard lock(mutex_);
        return frames_;
    }
    bool waitFor(size_t count) {
        // Polls every 5 ms for up to 20 host-clock seconds and returns whether at least count
        // frames came.
        const double giveUp = hostNow() + 20;
        while (frames().size() < count && hostNow() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return frames().size() >= count;
    }

private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<const CameraFrame>> frames_;
};

TEST(SyntheticCameraSourceTest, DeliversDarkFramesThenBarsInTimeOrderAndFallsSilentAfterItsLastFrame) {
    SyntheticCameraSettings settings;
    settings.width = 320;
    settings.height = 180;
    settings.fps = 60;
    settings.darkFrames = 2;
    settings.frameCount = 5;
    std::vector<double> announced;  // written on the source's thread, read after it stopped
    // The callback records each frame's pts on the source's thread, so each delivered frame can be
    // matched to its announcement in order.
    SyntheticCameraSource source(settings, [&](double pts) { announced.push_back(pts); });
    Collector collector;
    const double before = hostNow();
    source.startRunning(collector.handler());
    ASSERT_TRUE(collector.waitFor(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // 6 frame times: nothing more comes
    source.stopRunning();

    const auto frames = collector.frames();
    ASSERT_EQ(frames.size(), 5u);
    ASSERT_EQ(announced.size(), 5u);
    double last = before;
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i]->width, 320);
        EXPECT_DOUBLE_EQ(frames[i]->pts, announced[i]);
        EXPECT_GE(frames[i]->pts, last) << i;
        last = frames[i]->pts;
        // A frame counts as dark when green is zero at two opposite corners; only the first
        // darkFrames (2) frames may be dark, and the rest must show bars.
        const bool dark = greenAt(*frames[i], 0, 0) == 0 && greenAt(*frames[i], 319, 179) == 0;
        EXPECT_EQ(dark, i < 2) << i;
    }
    // Paced at the rate: the fifth frame is due four intervals after the start, never earlier.
    EXPECT_GE(frames[4]->pts - before, 4 / 60.0);
}

TEST(SyntheticCameraSourceTest, StopEndsDeliveryAtOnceAndMayComeTwice) {
    SyntheticCameraSettings settings;
    settings.width = 64;
    settings.height = 36;
    settings.fps = 1;  // the second frame would be a second away
    SyntheticCameraSource source(settings);
    Collector collector;
    source.startRunning(collector.handler());
    ASSERT_TRUE(collector.waitFor(1));
    source.stopRunning();
    // Calling stop a second time must be harmless. At 1 fps, no second frame is due before the
    // stop, so exactly one frame arrived.
    source.stopRunning();
    EXPECT_EQ(collector.frames().size(), 1u);

    SyntheticCameraSource neverStarted(settings);
    // Stopping a source that never started must also be harmless.
    neverStarted.stopRunning();
}

TEST(SyntheticCameraCatalogTest, OpensItsCamerasAndABusyOneFailsAsBusy) {
    // The trailing true marks the second device busy, so opening it must fail with Reason::busy
    // while the first device opens.
    SyntheticCameraCatalog catalog({{{"synthetic:0", "合成摄像头", "virtual"}, {}, false},
                                    {{"synthetic:1", "被占用的摄像头", "virtual"}, {}, true}});
    ASSERT_EQ(catalog.devices().size(), 2u);
    EXPECT_EQ(catalog.devices()[1].name, "被占用的摄像头");
    EXPECT_TRUE(catalog.open(catalog.devices()[0]));
    const auto busy = catalog.open(catalog.devices()[1]);
    ASSERT_FALSE(busy);
    EXPECT_EQ(busy.error().reason, CameraOpenError::Reason::busy);
    // A device the catalog does not list fails to open.
    EXPECT_FALSE(catalog.open(CameraDevice{"synthetic:9", "?", "virtual"}));
}

}  // namespace
}  // namespace tavix::camera
