// The cursor pass on Mesa: where the cursor lands, how large it is drawn, and its soft edges.
#include "render/support/PassFixtures.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

using Kind = RecordedEvent::Kind;
using testing::Colour;

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr Colour kBlack{0, 0, 0, 255};
constexpr Colour kWhite{255, 255, 255, 255};

// The brightness-weighted centre of the picture (pixel centres at +0.5) and the summed brightness along
// the row through it, in pixels of full white: a width that scales with the drawn cursor.
struct Blob {
    double x = 0, y = 0, width = 0;
};

Blob measure(const gl::PixelImage& image) {
    double sum = 0, sx = 0, sy = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const double v = image.at(x, y)[0];
            sum += v;
            sx += v * (x + 0.5);
            sy += v * (y + 0.5);
        }
    Blob blob;
    if (sum == 0) return blob;
    blob.x = sx / sum;
    blob.y = sy / sum;
    for (int x = 0; x < image.width; ++x) blob.width += image.at(x, static_cast<int>(blob.y))[0] / 255.0;
    return blob;
}

class CursorPassPixelTest : public testing::PassPixelTest {
protected:
    void SetUp() override {
        PassPixelTest::SetUp();
        if (HasFatalFailure()) return;
        project = testing::makeProject(kWidth, kHeight);
        project->meta.scaleFactor = 1;
        setSettings([](RendererSettings& s) {
            s.cursorSettings.style = CursorStyle::dot;
            s.cursorSettings.scale = 3;
            s.rippleSettings.enabled = false;
        });
    }

    // The cursor rests at (x, y) for the whole recording, with clicks at the given times.
    void restCursorAt(double x, double y, std::initializer_list<double> clicks = {}) {
        testing::addPointerEvent(*project, Kind::move, 0, x, y);
        for (double t : clicks) testing::addPointerEvent(*project, Kind::click, t, x, y);
        testing::addPointerEvent(*project, Kind::move, 10, x, y);
        renderer->loadForExport(project);
    }

    gl::PixelImage draw(double framing, double t, Colour screen = kBlack) {
        return encode(testing::solidPicture(64, 36, screen), testing::poseAt({0.5f, 0.5f}, framing), t, kWidth,
                      kHeight);
    }

    std::shared_ptr<RecordingProject> project;
};

TEST_F(CursorPassPixelTest, DotCentreLandsOnTheProjectedPoint) {
    restCursorAt(0.3, 0.4);
    const Blob blob = measure(draw(1, 1));
    EXPECT_NEAR(blob.x, 0.3 * kWidth, 1.0);
    EXPECT_NEAR(blob.y, 0.4 * kHeight, 1.0);

    // At framing 2 around the middle, the point moves twice as far from the middle.
    const Blob zoomed = measure(draw(2, 1));
    EXPECT_NEAR(zoomed.x, (0.5 - 2 * 0.2) * kWidth, 1.0);
    EXPECT_NEAR(zoomed.y, (0.5 - 2 * 0.1) * kHeight, 1.0);
}

TEST_F(CursorPassPixelTest, SizeDoublesAtFramingTwoAndShrinksAfterAClick) {
    restCursorAt(0.5, 0.5, {1.0});
    const double width = measure(draw(1, 2)).width;
    EXPECT_GT(width, 30);  // 26 points x 3, of which the white dot is about half
    EXPECT_NEAR(measure(draw(2, 2)).width / width, 2.0, 0.04);
    EXPECT_NEAR(measure(draw(1, 1.1)).width / width, 0.88, 0.02);
    EXPECT_NEAR(measure(draw(1, 1.5)).width / width, 1.0, 0.01);
}

TEST_F(CursorPassPixelTest, SoftEdgesKeepTheirColourOverAnyBackground) {
    // The dot's faint white halo: white over white stays white, over black it is a faint grey.
    restCursorAt(0.5, 0.5);
    const double haloU = 0.5 + 0.75 * 13 * 3 / kWidth;
    EXPECT_TRUE(testing::near(testing::pixelAt(draw(1, 1, kWhite), haloU, 0.5), kWhite, 4));
    const uint8_t* halo = testing::pixelAt(draw(1, 1, kBlack), haloU, 0.5);
    EXPECT_NEAR(halo[0], 0.18 * 255, 6);
    EXPECT_NEAR(halo[2], 0.18 * 255, 6);
}

TEST_F(CursorPassPixelTest, NoCursorWhenHiddenOrWithoutPointerEvents) {
    renderer->loadForExport(project);  // no events
    EXPECT_EQ(measure(draw(1, 1)).width, 0);
    restCursorAt(0.5, 0.5);
    setSettings([](RendererSettings& s) { s.cursorSettings.visible = false; });
    EXPECT_EQ(measure(draw(1, 1)).width, 0);
}

TEST_F(CursorPassPixelTest, StyleChangesRebuildTheBitmap) {
    const CursorTexture& cursor = renderer->cursorTexture();
    const gl::GlTexture* dot = cursor.texture();
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->width(), 104);
    setSettings([](RendererSettings& s) { s.cursorSettings.scale = 2; });  // same style: kept
    EXPECT_EQ(cursor.texture()->id(), dot->id());
    setSettings([](RendererSettings& s) { s.cursorSettings.style = CursorStyle::arrow; });
    EXPECT_EQ(cursor.texture()->width(), 80);
    EXPECT_EQ(cursor.texture()->height(), 112);
    EXPECT_EQ(cursor.sizePoints(), (Float2{20, 28}));
    EXPECT_EQ(cursor.hotspotPoints(), (Float2{1.6f, 1.68f}));
}

TEST_F(CursorPassPixelTest, TheArrowTipPointsAtTheCursor) {
    setSettings([](RendererSettings& s) { s.cursorSettings.style = CursorStyle::arrow; });
    restCursorAt(0.5, 0.5);
    const gl::PixelImage image = draw(1, 1);
    const int x = kWidth / 2, y = kHeight / 2;
    EXPECT_TRUE(testing::near(image.at(x + 4, y + 12), kWhite, 8));  // inside the arrow's body
    EXPECT_TRUE(testing::near(image.at(x - 4, y + 12), kBlack, 8));  // left of its edge
    EXPECT_TRUE(testing::near(image.at(x + 4, y - 4), kBlack, 8));   // above the tip
}

}  // namespace
}  // namespace tavix
