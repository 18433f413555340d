/*
 * Checks contentRect, which places the captured picture in the output as an origin and a size in
 * output fractions while keeping its aspect. Also checks contentAspect, which supplies that
 * aspect. A fixture builds each project from a capture size. With no project, an output side of
 * zero or less, or a capture height of zero, the rectangle becomes the whole output and the aspect
 * falls back to 16:9.
 */
#include "render/ContentRect.h"

#include "render/support/RenderFixtures.h"

#include <gtest/gtest.h>

#include <array>

namespace tavix {
namespace {

struct RectCase {
    int64_t captureWidth, captureHeight;  // 0 x 0 with hasProject false: no project
    bool hasProject;
    bool frameOn;
    double outputWidth, outputHeight;
    ContentRect expected;
};

// With padding 0.07 the usable area is 0.86 of each side. The 1.6 picture fills that height and
// takes 0.86 x 0.9 = 0.774 of the width, starting at (1 - 0.774) / 2 = 0.113. In the letterbox
// case, 16:9 in 4:3 gives a height of 1.333 / 1.778 = 0.75, starting at 0.125.
TEST(ContentRectTest, FitsThePictureKeepingItsAspect) {
    const std::array<RectCase, 7> cases{{
        // Pillarbox: 1.6 < 1.777...
        {2880, 1800, true, false, 1920, 1080, {{0.05f, 0.0f}, {0.9f, 1.0f}}},
        // The same framed with padding 0.07.
        {2880, 1800, true, true, 1920, 1080, {{0.113f, 0.07f}, {0.774f, 0.86f}}},
        // Letterbox: a wide capture in a 4:3 output.
        {1920, 1080, true, false, 1440, 1080, {{0.0f, 0.125f}, {1.0f, 0.75f}}},
        // captureHeight 0 is 16:9.
        {1280, 0, true, false, 1920, 1080, {{0, 0}, {1, 1}}},
        // No project, or an empty output: the whole output.
        {0, 0, false, true, 1920, 1080, {{0, 0}, {1, 1}}},
        {2880, 1800, true, true, 1920, 0, {{0, 0}, {1, 1}}},
        {2880, 1800, true, true, -5, 1080, {{0, 0}, {1, 1}}},
    }};
    for (const RectCase& c : cases) {
        const auto project = testing::makeProject(c.captureWidth, c.captureHeight);
        FrameStyle frameStyle;
        frameStyle.enabled = c.frameOn;
        const ContentRect rect =
            contentRect(c.hasProject ? project.get() : nullptr, frameStyle, c.outputWidth, c.outputHeight);
        // Four checks follow each case, so the trace names the case that failed.
        SCOPED_TRACE(::testing::Message() << c.captureWidth << "x" << c.captureHeight << " into " << c.outputWidth
                                          << "x" << c.outputHeight << " frame " << c.frameOn);
        EXPECT_NEAR(rect.origin.x, c.expected.origin.x, 1e-6);
        EXPECT_NEAR(rect.origin.y, c.expected.origin.y, 1e-6);
        EXPECT_NEAR(rect.size.x, c.expected.size.x, 1e-6);
        EXPECT_NEAR(rect.size.y, c.expected.size.y, 1e-6);
    }
}

// A zero capture height counts as no aspect; 2880 x 1800 gives 1.6.
TEST(ContentRectTest, ContentAspectFallsBackTo16By9) {
    EXPECT_DOUBLE_EQ(contentAspect(nullptr), 16.0 / 9.0);
    EXPECT_DOUBLE_EQ(contentAspect(testing::makeProject(2880, 0).get()), 16.0 / 9.0);
    EXPECT_DOUBLE_EQ(contentAspect(testing::makeProject(2880, 1800).get()), 1.6);
}

}  // namespace
}  // namespace tavix
