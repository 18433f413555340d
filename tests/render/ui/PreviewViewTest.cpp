// The live preview in a real window on the test program's own Xvfb, drawn by Mesa: what the X server shows
// of it (XGetImage), its frame loop and its frame counts.
#include "base/text/TextFormat.h"
#include "render/PreviewRenderer.h"
#include "render/player/MediaPlayer.h"
#include "render/support/ControllerFixtures.h"
#include "render/ui/PreviewHarness.h"
#include "support/MediaFixtures.h"
#include "support/PackageFixture.h"
#include "support/ScopedEnv.h"
#include "support/ScratchFolder.h"
#include "support/ui/UiWindow.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using testing::PreviewHarness;

// Colour distance a drawn pixel may have from the one it should be: dithering and rounding.
constexpr int kTolerance = 6;
constexpr int kFrameTimeoutMs = 20000;
const QColor kClear =
    QColor::fromRgbF(PreviewRenderer::kClearColor[0], PreviewRenderer::kClearColor[1], PreviewRenderer::kClearColor[2]);

bool near(QColor a, QColor b, int tolerance = kTolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string describe(QColor c) {
    return std::to_string(c.red()) + "," + std::to_string(c.green()) + "," + std::to_string(c.blue());
}

#define EXPECT_COLOUR(image, x, y, wanted)                                                                \
    EXPECT_TRUE(near((image).pixelColor((x), (y)), (wanted)))                                             \
        << "at (" << (x) << ", " << (y) << "): " << describe((image).pixelColor((x), (y))) << ", wanted " \
        << describe(wanted)

// The picture in every corner and in the middle.
void expectEverywhere(const QImage& image, QColor wanted) {
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    for (QPoint p :
         {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom), QPoint(right / 2, bottom / 2)})
        EXPECT_COLOUR(image, p.x(), p.y(), wanted);
}

void saveScreenshot(const QImage& image, const QString& name) {
    const QString path = testing::screenshotPath("editor", name);
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

std::unique_ptr<PreviewHarness> showPreview(PreviewController* controller, QSize size) {
    auto shown = PreviewHarness::show(controller, size);
    EXPECT_TRUE(shown) << shown.error();
    return shown ? std::move(*shown) : nullptr;
}

// The window as it is once the preview has drawn a couple more frames.
QImage settledImage(PreviewHarness& harness) {
    EXPECT_TRUE(harness.waitForDrawnFrames(2, kFrameTimeoutMs));
    return harness.screenImage();
}

TEST(PreviewViewTest, BeforeAnyRecordingTheWholeItemIsTheClearColour) {
    testing::ControllerRig rig;
    auto harness = showPreview(rig.controller.get(), {320, 180});
    ASSERT_TRUE(harness);
    const QImage image = settledImage(*harness);
    ASSERT_EQ(image.size(), QSize(320, 180));
    expectEverywhere(image, kClear);
    saveScreenshot(image, "preview-empty");
}

TEST(PreviewViewTest, WithoutACompositorOrAControllerTheItemClearsToTheDarkGreyItself) {
    testing::ControllerRig noCompositor(false);
    ASSERT_FALSE(noCompositor.controller->hasRenderer());
    for (PreviewController* controller : {noCompositor.controller.get(), static_cast<PreviewController*>(nullptr)}) {
        SCOPED_TRACE(controller ? "a controller without a compositor" : "no controller");
        auto harness = showPreview(controller, {200, 120});
        ASSERT_TRUE(harness);
        expectEverywhere(settledImage(*harness), kClear);
    }
}

// The frame style on, with a gradient backdrop from `kGradientTopLeft` to `kGradientBottomRight`.
const QColor kGradientTopLeft = QColor::fromRgbF(0.9f, 0.2f, 0.1f);
const QColor kGradientBottomRight = QColor::fromRgbF(0.1f, 0.3f, 0.9f);
void showGradientBackdrop(PreviewController& controller) {
    controller.renderer()->editSettings([](RendererSettings& s) {
        s.frameStyle.enabled = true;
        s.frameStyle.background = FrameStyle::Background::gradient;
        s.frameStyle.shadow = 0;
        s.frameStyle.colorA = {0.9f, 0.2f, 0.1f, 1};
        s.frameStyle.colorB = {0.1f, 0.3f, 0.9f, 1};
    });
}

TEST(PreviewViewTest, AnotherControllerIsDrawnAndTickedFromTheNextFrameOn) {
    testing::ControllerRig rig;
    showGradientBackdrop(*rig.controller);
    auto harness = showPreview(nullptr, {200, 120});
    ASSERT_TRUE(harness);
    PreviewView& preview = harness->preview();
    expectEverywhere(settledImage(*harness), kClear);
    EXPECT_EQ(preview.frameCounts().ticks, 0u) << "no controller, nothing to tick";

    preview.setController(rig.controller.get());
    QImage image = settledImage(*harness);
    EXPECT_COLOUR(image, 0, 0, kGradientTopLeft);
    EXPECT_COLOUR(image, 199, 119, kGradientBottomRight);
    EXPECT_GE(preview.frameCounts().ticks, 2u);

    preview.setController(nullptr);
    const uint64_t ticks = preview.frameCounts().ticks;
    expectEverywhere(settledImage(*harness), kClear);
    EXPECT_EQ(preview.frameCounts().ticks, ticks) << "the old controller is ticked no more";
}

TEST(PreviewViewTest, TheFrameStyleDrawsTheBackdropGradientCornerToCorner) {
    testing::ControllerRig rig;
    showGradientBackdrop(*rig.controller);
    const QColor a = kGradientTopLeft;
    const QColor b = kGradientBottomRight;
    auto harness = showPreview(rig.controller.get(), {320, 180});
    ASSERT_TRUE(harness);
    const QImage image = settledImage(*harness);
    EXPECT_COLOUR(image, 0, 0, a);
    EXPECT_COLOUR(image, 319, 179, b);
    saveScreenshot(image, "preview-backdrop");

    // The next frame is drawn at the new size: the gradient ends in the new corners.
    harness->resize({400, 250});
    const QImage resized = settledImage(*harness);
    ASSERT_EQ(resized.size(), QSize(400, 250));
    EXPECT_COLOUR(resized, 0, 0, a);
    EXPECT_COLOUR(resized, 399, 249, b);
    EXPECT_FALSE(near(resized.pixelColor(319, 179), b, 40)) << "the old picture stretched";
}

TEST(PreviewViewTest, FramesRunOnByThemselvesAtMostSixtyASecondOneTickEachAndAnUnchangedPictureIsNotDrawnAgain) {
    testing::ControllerRig rig;
    auto harness = showPreview(rig.controller.get(), {160, 90});
    ASSERT_TRUE(harness);
    PreviewView& preview = harness->preview();
    ASSERT_TRUE(harness->waitForDrawnFrames(2, kFrameTimeoutMs));
    const PreviewView::FrameCounts before = preview.frameCounts();
    const uint64_t swappedBefore = harness->framesSwapped();
    const auto beats = [](const PreviewView::FrameCounts& counts) { return counts.drawn + counts.unchanged; };
    QElapsedTimer elapsed;
    elapsed.start();
    // Nothing asks for these frames but the item itself.
    ASSERT_TRUE(harness->waitUntil([&] { return beats(preview.frameCounts()) >= beats(before) + 30; }, kFrameTimeoutMs));
    const double seconds = elapsed.nsecsElapsed() / 1e9;
    const PreviewView::FrameCounts after = preview.frameCounts();
    const uint64_t frames = beats(after) - beats(before);
    // The frame clock paces them: never faster than 60 a second, however fast the machine draws.
    EXPECT_LE(frames, seconds * 60 + 2) << frames << " frames in " << seconds << " s";
    // Every frame follows one tick of the controller (give or take the frame begun when each count was read).
    EXPECT_NEAR(double(after.ticks - before.ticks), double(frames), 1);
    // With nothing open and nothing changing, the picture on screen stays the frame: none is drawn or shown
    // again, so an idle editor costs next to nothing.
    EXPECT_LE(after.drawn - before.drawn, 1u);
    EXPECT_LE(harness->framesSwapped() - swappedBefore, 2u);

    // A change of a picture setting draws the next frame.
    showGradientBackdrop(*rig.controller);
    const QImage image = settledImage(*harness);
    EXPECT_COLOUR(image, 0, 0, kGradientTopLeft);
    EXPECT_GT(preview.frameCounts().drawn, after.drawn);
}

// --- With a recording open: its pictures come from the controller's screen player. ---

constexpr int kFps = 60;
const QColor kTopLeft(230, 40, 40);
const QColor kTopRight(40, 200, 60);
const QColor kBottomLeft(40, 70, 220);
const QColor kBottomRight(230, 210, 40);
const QColor kWhite(255, 255, 255);

using Paint = std::function<void(int frame, media::RgbaImage& picture)>;

void fill(media::RgbaImage& picture, int x0, int y0, int x1, int y1, QColor colour) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint8_t* p = picture.pixels.data() + (size_t(y) * picture.width + x) * 4;
            p[0] = colour.red();
            p[1] = colour.green();
            p[2] = colour.blue();
            p[3] = 255;
        }
}

// A package of a `width` x `height` recording, `frames` long at 60 fps, whose screen.mov (no sound, no
// events) `paint` draws; with the edit document when given.
fs::path writeScreenRecording(const fs::path& folder, const std::string& name, int width, int height, int frames,
                              const Paint& paint, const EditDocument* document = nullptr) {
    const std::string meta = text::formatText(
        R"({"version":1,"captureWidth":%d,"captureHeight":%d,"fps":%d,"scaleFactor":1,"duration":%.4f,)"
        R"("cameraMode":"放大","createdAt":"2025-01-01T00:00:00Z"})",
        width, height, kFps, double(frames) / kFps);
    const fs::path package = testing::writePackage(folder, name, meta, "");
    media::testing::writePictureMovie(package / "screen.mov", width, height, kFps, frames, paint);
    if (document) testing::writeEditFile(package, *document);
    return package;
}

// The numbered movie's frame number at a pixel, -1 where it shows none.
int frameNumberAt(const QImage& image, int x, int y) {
    const QColor c = image.pixelColor(x, y);
    const uint8_t rgba[4] = {uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()), 255};
    return media::testing::frameNumberOf(rgba);
}

class PreviewPlaybackTest : public ::testing::Test {
protected:
    // A 4:3 recording of numbered frames, 2 s.
    static constexpr int kNumberedWidth = 240;
    static constexpr int kNumberedHeight = 180;
    static constexpr int kNumberedFrames = 120;

    static void SetUpTestSuite() {
        folder_ = new testing::ScratchFolder;
        numbered_ = new fs::path(writeScreenRecording(
            folder_->path(), "numbered.recording", kNumberedWidth, kNumberedHeight, kNumberedFrames,
            [](int frame, media::RgbaImage& picture) {
                const auto colour = media::testing::numberColour(frame);
                fill(picture, 0, 0, picture.width, picture.height, QColor(colour[0], colour[1], colour[2]));
            }));
    }
    static void TearDownTestSuite() {
        delete numbered_;
        delete folder_;
    }

    PreviewController& controller() { return *rig_.controller; }

    // Shows the preview of the controller and waits until `condition` holds for what the window shows.
    std::unique_ptr<PreviewHarness> showUntil(QSize size, const std::function<bool(const QImage&)>& condition) {
        auto harness = showPreview(&controller(), size);
        if (harness) {
            EXPECT_TRUE(waitForPicture(*harness, condition));
        }
        return harness;
    }
    bool waitForPicture(PreviewHarness& harness, const std::function<bool(const QImage&)>& condition) {
        return harness.waitUntil([&] { return condition(harness.screenImage()); }, kFrameTimeoutMs);
    }

    static testing::ScratchFolder* folder_;
    static fs::path* numbered_;
    // The players keep the steady clock and play to no sound server.
    testing::ScopedEnv noSoundServer_{"PULSE_SERVER", "unix:/nonexistent/tavix-no-sound-server"};
    testing::ControllerRig rig_;
};
testing::ScratchFolder* PreviewPlaybackTest::folder_ = nullptr;
fs::path* PreviewPlaybackTest::numbered_ = nullptr;

TEST_F(PreviewPlaybackTest, TheSeekedFrameFillsTheContentRectangleBetweenPillarboxBars) {
    controller().open(*numbered_);
    ASSERT_TRUE(controller().hasProject());
    controller().seek(1.0);
    // A 4:3 picture in a 16:9 item: 240 pixels wide in the middle, bars of the clear colour beside it.
    auto harness = showUntil({320, 180}, [](const QImage& image) { return frameNumberAt(image, 160, 90) == 60; });
    ASSERT_TRUE(harness);
    QImage image = harness->screenImage();
    saveScreenshot(image, "preview-pillarbox");
    for (int x : {42, 160, 277}) EXPECT_EQ(frameNumberAt(image, x, 90), 60) << "x " << x;
    for (int x : {0, 37, 283, 319}) EXPECT_COLOUR(image, x, 90, kClear);

    controller().seek(0.5);
    EXPECT_TRUE(waitForPicture(*harness, [](const QImage& shown) { return frameNumberAt(shown, 160, 90) == 30; }));

    // At the picture's own aspect the bars are gone from the next frame on.
    harness->resize({240, 180});
    image = settledImage(*harness);
    ASSERT_EQ(image.size(), QSize(240, 180));
    for (int x : {1, 120, 238}) EXPECT_EQ(frameNumberAt(image, x, 90), 30) << "x " << x;
}

TEST_F(PreviewPlaybackTest, PlayingTicksOncePerDrawnFrameAndPastTheEndFramesGoOnOnTheLastPicture) {
    controller().open(*numbered_);
    controller().seek(1.5);
    auto harness = showUntil({320, 180}, [](const QImage& image) { return frameNumberAt(image, 160, 90) == 90; });
    ASSERT_TRUE(harness);
    PreviewView& preview = harness->preview();

    const PreviewView::FrameCounts before = preview.frameCounts();
    controller().play();
    int lastShown = 90;
    bool ranForward = true;
    ASSERT_TRUE(harness->waitUntil(
        [&] {
            const int shown = frameNumberAt(harness->screenImage(), 160, 90);
            if (shown >= 0 && shown < lastShown) ranForward = false;
            if (shown >= 0) lastShown = shown;
            return !controller().isPlaying();
        },
        kFrameTimeoutMs));
    EXPECT_TRUE(ranForward);
    const PreviewView::FrameCounts played = preview.frameCounts();
    EXPECT_GT(played.drawn, before.drawn);
    EXPECT_NEAR(double(played.ticks - before.ticks), double(played.drawn - before.drawn), 1);
    EXPECT_NEAR(controller().currentTime(), 2.0, 1.0 / kFps + 1e-9);

    // Stopped at the end, frames go on, each one with its tick, and every one shows the last picture, which
    // is not drawn again.
    ASSERT_TRUE(harness->waitForDrawnFrames(2, kFrameTimeoutMs));
    const int last = frameNumberAt(harness->screenImage(), 160, 90);
    EXPECT_GE(last, kNumberedFrames - 2);
    const PreviewView::FrameCounts ended = preview.frameCounts();
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(harness->waitForDrawnFrames(1, kFrameTimeoutMs));
        EXPECT_EQ(frameNumberAt(harness->screenImage(), 160, 90), last);
    }
    const PreviewView::FrameCounts after = preview.frameCounts();
    const uint64_t frames = after.drawn + after.unchanged - ended.drawn - ended.unchanged;
    EXPECT_GE(frames, 10u);
    EXPECT_NEAR(double(after.ticks - ended.ticks), double(frames), 1);
    EXPECT_LE(after.drawn - ended.drawn, 2u) << "the last picture stays on screen without being drawn again";
    saveScreenshot(harness->screenImage(), "preview-ended");
}

TEST_F(PreviewPlaybackTest, InsideAZoomSegmentTheZoomedQuadrantFillsThePicture) {
    // Four coloured quarters; a segment from 0.5 s to 3.5 s that pushes in twice on the top-left one.
    EditDocument document;
    EditDocument::Segment segment = testing::documentSegment("zoom", 0.5, 3.5);
    segment.level = 2;
    segment.focusX = 0.25;
    segment.focusY = 0.25;
    segment.followCursor = false;
    document.segments = std::vector{segment};
    const fs::path package = writeScreenRecording(
        folder_->path(), "quadrants.recording", 320, 180, 4 * kFps,
        [](int, media::RgbaImage& picture) {
            const int w = picture.width, h = picture.height;
            fill(picture, 0, 0, w / 2, h / 2, kTopLeft);
            fill(picture, w / 2, 0, w, h / 2, kTopRight);
            fill(picture, 0, h / 2, w / 2, h, kBottomLeft);
            fill(picture, w / 2, h / 2, w, h, kBottomRight);
        },
        &document);
    controller().open(package);
    ASSERT_EQ(controller().timeline().segments.size(), 1u);

    // Before the segment the whole recording shows ...
    auto harness =
        showUntil({320, 180}, [](const QImage& image) { return near(image.pixelColor(280, 158), kBottomRight); });
    ASSERT_TRUE(harness);
    QImage image = harness->screenImage();
    EXPECT_COLOUR(image, 40, 22, kTopLeft);
    EXPECT_COLOUR(image, 280, 22, kTopRight);
    EXPECT_COLOUR(image, 40, 158, kBottomLeft);

    // ... inside it the top-left quarter fills the item.
    controller().seek(2.0);
    ASSERT_TRUE(
        waitForPicture(*harness, [](const QImage& shown) { return near(shown.pixelColor(280, 158), kTopLeft); }));
    image = harness->screenImage();
    saveScreenshot(image, "preview-zoomed");
    for (QPoint p : {QPoint(40, 22), QPoint(280, 22), QPoint(40, 158), QPoint(280, 158), QPoint(160, 90)})
        EXPECT_COLOUR(image, p.x(), p.y(), kTopLeft);
}

TEST_F(PreviewPlaybackTest, TheRoundedFrameCornerShowsNothingOfTheWindowBehindIt) {
    const fs::path package = writeScreenRecording(
        folder_->path(), "white.recording", 320, 180, kFps,
        [](int, media::RgbaImage& picture) { fill(picture, 0, 0, picture.width, picture.height, kWhite); });
    controller().open(package);  // takes the picture settings of its edit document: the defaults
    controller().renderer()->editSettings([](RendererSettings& s) {
        s.frameStyle.enabled = true;
        s.frameStyle.background = FrameStyle::Background::solid;
        s.frameStyle.colorA = {0, 0.5f, 0, 1};
        s.frameStyle.padding = 0.1;
        s.frameStyle.cornerRadius = 0.3;
        s.frameStyle.shadow = 0;
    });
    // The picture is 256 x 144 at (32, 18): a white rounded rectangle on green.
    auto harness = showUntil({320, 180}, [](const QImage& image) { return near(image.pixelColor(160, 90), kWhite); });
    ASSERT_TRUE(harness);
    const QImage image = harness->screenImage();
    saveScreenshot(image, "preview-rounded-corner");
    // Each pixel of the corner is green, white or a mix of the two (red and blue equal, green at least as
    // high); a trace of the magenta window would raise red and blue above green.
    int mixed = 0;
    int traced = 0;
    std::string firstTrace;
    for (int y = 14; y < 70; ++y)
        for (int x = 28; x < 90; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > c.green() + kTolerance || c.blue() > c.green() + kTolerance) {
                if (traced++ == 0)
                    firstTrace = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + describe(c);
            }
            if (c.red() > 40 && c.red() < 215) ++mixed;
        }
    EXPECT_EQ(traced, 0) << "the window shows through, first at " << firstTrace;
    EXPECT_GT(mixed, 5) << "the corner has soft edges to look at";
}

TEST_F(PreviewPlaybackTest, AStillRecordingWithACameraIsNotDrawnAgainWithOrWithoutThePictureInPicture) {
    // A paused recording with a camera picture: once the picture-in-picture shows the camera's first picture,
    // or while it is off and the camera's pictures have nowhere to go, nothing changes on screen.
    for (const bool pipOn : {true, false}) {
        SCOPED_TRACE(pipOn ? "picture-in-picture on" : "picture-in-picture off");
        EditDocument document;
        document.pip.enabled = pipOn;
        const fs::path package = writeScreenRecording(
            folder_->path(), pipOn ? "camera-pip.recording" : "camera-no-pip.recording", 320, 180, kFps,
            [](int, media::RgbaImage& picture) { fill(picture, 0, 0, picture.width, picture.height, kWhite); },
            &document);
        media::testing::writeNumberedMovie(package / "camera.mov", 64, 36, 30, 30);
        controller().open(package);
        ASSERT_TRUE(controller().hasProject());
        ASSERT_EQ(controller().renderer()->settings().pip.enabled, pipOn);
        auto harness =
            showUntil({320, 180}, [](const QImage& image) { return near(image.pixelColor(20, 20), kWhite); });
        ASSERT_TRUE(harness);
        PreviewView& preview = harness->preview();
        // Both players have their first pictures; the camera's is on screen when it shows.
        ASSERT_TRUE(controller().cameraPlayer());
        ASSERT_TRUE(controller().cameraPlayer()->videoOutput()->waitUntilSettled(kFrameTimeoutMs / 1000.0));
        ASSERT_TRUE(harness->waitForDrawnFrames(3, kFrameTimeoutMs));
        const PreviewView::FrameCounts before = preview.frameCounts();
        ASSERT_TRUE(harness->waitUntil([&] { return preview.frameCounts().unchanged >= before.unchanged + 30; },
                                       kFrameTimeoutMs));
        EXPECT_LE(preview.frameCounts().drawn - before.drawn, 1u) << "an idle preview draws nothing";
        saveScreenshot(harness->screenImage(), pipOn ? "preview-idle-camera-pip" : "preview-idle-camera-no-pip");
    }
}

// The preview of a window closed and made again (the main window brought back) draws the picture-in-picture
// on its first frames, from the camera picture already decoded, while the paused playhead stays where it is.
TEST_F(PreviewPlaybackTest, APreviewMadeAgainShowsTheCameraPictureWithoutThePlayheadMoving) {
    const fs::path package = writeScreenRecording(
        folder_->path(), "camera-again.recording", 320, 180, kFps,
        [](int, media::RgbaImage& picture) { fill(picture, 0, 0, picture.width, picture.height, kWhite); });
    media::testing::writeNumberedMovie(package / "camera.mov", 64, 36, 30, 30);
    controller().open(package);
    ASSERT_TRUE(controller().hasProject());
    ASSERT_TRUE(controller().renderer()->settings().pip.enabled);
    ASSERT_TRUE(controller().cameraPlayer()->videoOutput()->waitUntilSettled(kFrameTimeoutMs / 1000.0));
    const PiPSettings& pip = controller().renderer()->settings().pip;
    const int x = int(pip.center.x * 320), y = int(pip.center.y * 180);
    const auto showsCamera = [&](const QImage& image) { return frameNumberAt(image, x, y) == 0; };
    for (const char* shot : {"preview-camera-first-window", "preview-camera-window-again"}) {
        SCOPED_TRACE(shot);
        auto harness = showUntil({320, 180}, showsCamera);
        ASSERT_TRUE(harness);
        EXPECT_EQ(controller().currentTime(), 0);
        saveScreenshot(harness->screenImage(), shot);
    }
}

}  // namespace
}  // namespace tavix
