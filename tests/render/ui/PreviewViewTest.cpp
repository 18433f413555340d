// The live preview in a real window on the test program's own Xvfb, drawn by Mesa: what the X server shows
// of it (XGetImage), its frame loop and its frame counts.
#include "render/PreviewRenderer.h"
#include "render/support/ControllerFixtures.h"
#include "render/ui/PreviewHarness.h"
#include "support/ui/UiWindow.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace tavix {
namespace {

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

TEST(PreviewViewTest, TheFrameStyleDrawsTheBackdropGradientCornerToCorner) {
    testing::ControllerRig rig;
    rig.controller->renderer()->editSettings([](RendererSettings& s) {
        s.frameStyle.enabled = true;
        s.frameStyle.background = FrameStyle::Background::gradient;
        s.frameStyle.shadow = 0;
        s.frameStyle.colorA = {0.9f, 0.2f, 0.1f, 1};  // top left
        s.frameStyle.colorB = {0.1f, 0.3f, 0.9f, 1};  // bottom right
    });
    const QColor a = QColor::fromRgbF(0.9f, 0.2f, 0.1f);
    const QColor b = QColor::fromRgbF(0.1f, 0.3f, 0.9f);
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

TEST(PreviewViewTest, FramesRunOnByThemselvesAtMostSixtyASecondOneTickEach) {
    testing::ControllerRig rig;
    auto harness = showPreview(rig.controller.get(), {160, 90});
    ASSERT_TRUE(harness);
    PreviewView& preview = harness->preview();
    const PreviewView::FrameCounts before = preview.frameCounts();
    const uint64_t swappedBefore = harness->framesSwapped();
    QElapsedTimer elapsed;
    elapsed.start();
    // Nothing asks for these frames but the item itself.
    ASSERT_TRUE(harness->waitUntil([&] { return preview.frameCounts().drawn >= before.drawn + 30; }, kFrameTimeoutMs));
    const double seconds = elapsed.nsecsElapsed() / 1e9;
    const PreviewView::FrameCounts after = preview.frameCounts();
    const uint64_t drawn = after.drawn - before.drawn;
    // The frame clock paces them: never faster than 60 a second, however fast the machine draws.
    EXPECT_LE(drawn, seconds * 60 + 2) << drawn << " frames in " << seconds << " s";
    // Every drawn frame follows one tick of the controller, and the window shows each one.
    EXPECT_LE(after.drawn, after.ticks);
    EXPECT_LE(after.ticks, after.drawn + 1);
    EXPECT_NEAR(double(harness->framesSwapped() - swappedBefore), double(drawn), 2);
}

}  // namespace
}  // namespace tavix
