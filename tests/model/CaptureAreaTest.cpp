/*
 * Pins the window geometry of screen capture: where a capture buffer is placed over the window it
 * came from, by how much a grown window is shrunk, and how a point maps to 0–1 coordinates within
 * a capture rect. Rects are x, y, width, height with y growing upwards, so a rect's top edge is y
 * + height, and normalised y counts down from that edge.
 */
#include "model/geometry/CaptureArea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavix {
namespace {

// One fittedWindowRect case; name labels the failure message.
struct FitCase {
    const char* name;
    Rect window;
    Size buffer;
    Rect expected;
};

TEST(CaptureAreaTest, FittedWindowRectAnchorsTheBufferAtTheWindowsTopLeft) {
    // The left and top edges stay put: when the window shrank, its top 200 + 400 = 600 is kept
    // while the height becomes 600, so y drops to 0; an empty or negative size on either side
    // gives the window back unchanged.
    const std::array<FitCase, 6> cases{{
        {"window grew beyond the buffer", {100, 200, 800, 600}, {1000, 500}, {100, 200, 1200, 600}},
        {"window shrank: never scaled up", {100, 200, 500, 400}, {800, 600}, {100, 0, 800, 600}},
        {"same size", {10, 20, 640, 480}, {640, 480}, {10, 20, 640, 480}},
        {"empty window", {10, 20, 0, 480}, {640, 480}, {10, 20, 0, 480}},
        {"empty buffer", {10, 20, 640, 480}, {640, 0}, {10, 20, 640, 480}},
        {"negative buffer", {10, 20, 640, 480}, {-1, 480}, {10, 20, 640, 480}},
    }};
    for (const FitCase& c : cases) {
        const Rect fitted = fittedWindowRect(c.window, c.buffer);
        EXPECT_DOUBLE_EQ(fitted.x, c.expected.x) << c.name;
        EXPECT_DOUBLE_EQ(fitted.y, c.expected.y) << c.name;
        EXPECT_DOUBLE_EQ(fitted.width, c.expected.width) << c.name;
        EXPECT_DOUBLE_EQ(fitted.height, c.expected.height) << c.name;
    }
}

TEST(CaptureAreaTest, FittedWindowScaleShrinksAGrownWindowAndNeverEnlarges) {
    // Each expectation is the smaller of the two buffer-to-window ratios, capped at 1: 1000/800
    // and 500/600 give 500/600, 800/1600 gives 0.5, and a zero-wide window gives 1.
    EXPECT_DOUBLE_EQ(fittedWindowScale({800, 600}, {1000, 500}), 500.0 / 600);
    EXPECT_DOUBLE_EQ(fittedWindowScale({500, 400}, {800, 600}), 1.0);
    EXPECT_DOUBLE_EQ(fittedWindowScale({1600, 300}, {800, 600}), 0.5);
    EXPECT_DOUBLE_EQ(fittedWindowScale({0, 300}, {800, 600}), 1.0);
}

struct NormaliseCase {
    const char* name;
    Point point;
    std::optional<Point> expected;
};

TEST(CaptureAreaTest, NormalizedPointAllowsATinyOverhangThenClamps) {
    // The point (350, 575) lies 250 of 1000 across and 700 − 575 = 125 of 500 down, so (0.25,
    // 0.25); 0.0005 of a side outside is clamped onto the edge, while 0.002 outside, NaN or a rect
    // without area gives nothing.
    const Rect capture{100, 200, 1000, 500};
    const std::array<NormaliseCase, 9> cases{{
        {"top-left corner", {100, 700}, Point{0, 0}},
        {"bottom-right corner", {1100, 200}, Point{1, 1}},
        {"centre", {600, 450}, Point{0.5, 0.5}},
        {"quarter from the top", {350, 575}, Point{0.25, 0.25}},
        {"0.0005 of the width left of the edge", {99.5, 450}, Point{0, 0.5}},
        {"0.0005 of the height above the top", {600, 700.25}, Point{0.5, 0}},
        {"0.002 of the width left of the edge", {98, 450}, std::nullopt},
        {"below the bottom", {600, 150}, std::nullopt},
        {"not a number", {std::numeric_limits<double>::quiet_NaN(), 450}, std::nullopt},
    }};
    for (const NormaliseCase& c : cases) {
        const std::optional<Point> p = normalizedPoint(c.point, capture);
        ASSERT_EQ(p.has_value(), c.expected.has_value()) << c.name;
        if (!p) continue;
        EXPECT_NEAR(p->x, c.expected->x, 1e-12) << c.name;
        EXPECT_NEAR(p->y, c.expected->y, 1e-12) << c.name;
    }
    EXPECT_EQ(normalizedPoint({0, 0}, {0, 0, 0, 100}), std::nullopt);
    EXPECT_EQ(normalizedPoint({0, 0}, {0, 0, 100, -1}), std::nullopt);
}

}  // namespace
}  // namespace tavix
