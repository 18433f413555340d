// The ripple pass on Mesa: how many ripples are drawn and how each style looks.
#include "render/support/PassFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavix {
namespace {

using Kind = RecordedEvent::Kind;
using testing::Colour;

// The output is 640x360, so one unit of v spans 360 pixels and one unit of u spans 640.
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr Colour kBlack{0, 0, 0, 255};

class RipplePassPixelTest : public testing::PassPixelTest {
protected:
    // The cursor is hidden so that the only colour over the black picture comes from ripples, and
    // ripples are drawn at full opacity.
    void SetUp() override {
        PassPixelTest::SetUp();
        // A fatal failure in the base setup leaves no renderer to configure.
        if (HasFatalFailure()) return;
        project = testing::makeProject(kWidth, kHeight);
        setSettings([](RendererSettings& s) {
            s.cursorSettings.visible = false;
            s.rippleSettings.opacity = 1;
        });
    }

    // Draws a small black picture at time `t` into a 640x360 image. Everything not black is
    // therefore ripple.
    gl::PixelImage draw(double t) {
        return encode(testing::solidPicture(64, 36, kBlack), testing::poseAt({0.5f, 0.5f}, 1), t, kWidth, kHeight);
    }

    std::shared_ptr<RecordingProject> project;
};

// Clicks at 1.000 to 1.029 s fall on u = 0.1 to 0.9 and v = 0.12 to 0.88. Only the first 24 are
// drawn, so click 24, the first of the last row at (0.1, 0.88), stays black.
TEST_F(RipplePassPixelTest, ThirtyClicksInTheWindowDrawTwentyFourRipples) {
    // A 6 x 5 grid of clicks within 30 ms, row by row: the last row is past the cap.
    for (int i = 0; i < 30; ++i)
        testing::addPointerEvent(*project, Kind::click, 1 + i * 0.001, 0.1 + 0.16 * (i % 6), 0.12 + 0.19 * (i / 6));
    renderer->loadForExport(project);
    setSettings([](RendererSettings& s) {
        s.rippleSettings.style = RippleStyle::dot;
        s.rippleSettings.color = {0, 1, 0, 1};
        s.rippleSettings.size = 0.03;
    });
    const gl::PixelImage image = draw(1.05);
    int drawn = 0;
    for (int i = 0; i < 30; ++i) {
        const uint8_t* p = testing::pixelAt(image, 0.1 + 0.16 * (i % 6), 0.12 + 0.19 * (i / 6));
        // Green must dominate with almost no red or blue; the picture underneath is black.
        const bool green = p[1] > 150 && p[0] < 10 && p[2] < 10;
        EXPECT_EQ(green, i < 24) << "click " << i;
        drawn += green;
    }
    EXPECT_EQ(drawn, 24);

    // With ripples disabled, even the first click's spot is black again.
    setSettings([](RendererSettings& s) { s.rippleSettings.enabled = false; });
    EXPECT_TRUE(testing::near(testing::pixelAt(draw(1.05), 0.1, 0.12), kBlack));
}

TEST_F(RipplePassPixelTest, EachStyleDrawsItsShapeInTheRippleColour) {
    // Halfway through a one-second ripple (faded to half) with a radius of 72 pixels.
    testing::addPointerEvent(*project, Kind::click, 1.0, 0.5, 0.5);
    renderer->loadForExport(project);
    struct StyleCase {
        RippleStyle style;
        Rgba colour;
        double centreStrength;  // colour share at the centre, and on a point of the rim
        double rimRadius;       // in max radii
        double rimStrength;
    };
    for (auto [style, colour, centreStrength, rimRadius, rimStrength] :
         std::array<StyleCase, 3>{{{RippleStyle::ripple, {1.0f, 0.843f, 0.0f, 1.0f}, 0.175, 0.74, 0.5},
                                   {RippleStyle::ring, {0.0f, 1.0f, 1.0f, 1.0f}, 0.0, 0.76, 0.5},
                                   {RippleStyle::dot, {1.0f, 0.0f, 1.0f, 1.0f}, 0.5, 0.7, 0.0}}}) {
        setSettings([&](RendererSettings& s) {
            s.rippleSettings.style = style;
            s.rippleSettings.color = colour;
            s.rippleSettings.size = 0.2;
            s.rippleSettings.duration = 1.0;
        });
        const gl::PixelImage image = draw(1.5);
        // Scales each channel by the expected strength and rounds. For the gold ripple at the
        // centre, 0.175 gives 255*0.175 = 44.6, so 45 red, and 0.843*255*0.175 = 37.6, so 38
        // green.
        const auto expected = [&](double strength) {
            const auto byte = [&](float c) { return static_cast<uint8_t>(std::lround(c * 255 * strength)); };
            return Colour{byte(colour.r), byte(colour.g), byte(colour.b), 255};
        };
        // The radius is 0.2 of the height, so in u it is 0.2*360/640 = 0.1125. The ripple's rim at
        // 0.74 of that lands at u = 0.583, about pixel 373.
        const double rimU = 0.5 + rimRadius * 0.2 * kHeight / kWidth;
        EXPECT_TRUE(testing::near(testing::pixelAt(image, 0.5, 0.5), expected(centreStrength), 4))
            << "centre of style " << rawValue(style);
        EXPECT_TRUE(testing::near(testing::pixelAt(image, rimU, 0.5), expected(rimStrength), 4))
            << "rim of style " << rawValue(style);
        // At 1.05 max radii the point lies past every style's shape, so it must stay black.
        EXPECT_TRUE(testing::near(testing::pixelAt(image, 0.5 + 1.05 * 0.2 * kHeight / kWidth, 0.5), kBlack))
            << "outside style " << rawValue(style);
    }
}

}  // namespace
}  // namespace tavix
