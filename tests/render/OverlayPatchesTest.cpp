// The patches the export draws overlays in: clipped to the output, on whole chroma samples, never two
// overlapping (a pixel read back twice would be converted from a patch drawn over again); several frames'
// patches side by side in one framebuffer, never overlapping either.
#include "render/ExportOverlayPatches.h"
#include "render/OverlayBounds.h"
#include "render/PatchShelves.h"

#include <gtest/gtest.h>

namespace tavix {

// For the expectations' messages (found by argument-dependent lookup, so beside PixelBox's namespace).
inline void PrintTo(const PixelBox& box, std::ostream* out) {
    *out << "[" << box.left << "," << box.top << " - " << box.right << "," << box.bottom << "]";
}

namespace {

TEST(OverlayPatchesTest, ClipsAlignsAndMerges) {
    struct Case {
        const char* name;
        std::vector<PixelBox> bounds;
        std::vector<PixelBox> patches;
    };
    const Case cases[] = {
        {"odd edges widen to even ones", {{3, 5, 9, 11}}, {{2, 4, 10, 12}}},
        {"clipped to the output", {{-7, -3, 20, 500}}, {{0, 0, 20, 180}}},
        {"wholly outside: nothing", {{400, 10, 420, 20}, {10, -30, 20, -2}}, {}},
        {"apart: kept apart", {{0, 0, 10, 10}, {20, 20, 30, 30}}, {{0, 0, 10, 10}, {20, 20, 30, 30}}},
        {"overlapping once aligned: merged", {{0, 0, 11, 10}, {11, 0, 20, 10}}, {{0, 0, 20, 10}}},
        {"a merge that reaches a third", {{0, 0, 10, 10}, {50, 0, 60, 10}, {8, 0, 52, 4}}, {{0, 0, 60, 10}}},
    };
    for (const Case& c : cases) EXPECT_EQ(overlayPatches(c.bounds, 320, 180), c.patches) << c.name;
}

TEST(OverlayPatchesTest, ShelvesPlaceEachFramesPatchesTogetherOrNotAtAll) {
    PatchShelves shelves(100, 50);
    // Two patches on the first shelf, the third on the next one (below the first shelf's tallest).
    EXPECT_EQ(shelves.place({{10, 10, 50, 30}, {0, 0, 40, 10}, {60, 20, 90, 40}}),
              (std::vector<PixelBox>{{0, 0, 40, 20}, {40, 0, 80, 10}, {0, 20, 30, 40}}));
    // A frame whose second patch does not fit takes nothing: its first would have fitted beside the third.
    EXPECT_EQ(shelves.place({{0, 0, 20, 10}, {0, 0, 100, 20}}), std::nullopt);
    EXPECT_EQ(shelves.place({{0, 0, 20, 10}}), (std::vector<PixelBox>{{30, 20, 50, 30}}));
    // Nothing to place always fits; a filled framebuffer takes nothing more until it is cleared.
    EXPECT_EQ(shelves.place({}), std::vector<PixelBox>{});
    shelves.fill();
    EXPECT_EQ(shelves.place({{0, 0, 2, 2}}), std::nullopt);
    shelves.clear();
    EXPECT_EQ(shelves.place({{0, 0, 100, 50}}), (std::vector<PixelBox>{{0, 0, 100, 50}}));
    EXPECT_EQ(PatchShelves(100, 50).place({{0, 0, 101, 2}}), std::nullopt);
}

// The box holds the quad (pixels) with the margin around it, and at most a pixel more on each side.
void expectHolds(const PixelBox& box, double left, double top, double right, double bottom) {
    const double m = kOverlayBoundsMarginPx;
    EXPECT_LE(box.left, left - m);
    EXPECT_GE(box.left, left - m - 1);
    EXPECT_LE(box.top, top - m);
    EXPECT_GE(box.top, top - m - 1);
    EXPECT_GE(box.right, right + m);
    EXPECT_LE(box.right, right + m + 1);
    EXPECT_GE(box.bottom, bottom + m);
    EXPECT_LE(box.bottom, bottom + m + 1);
}

TEST(OverlayPatchesTest, BoundsHoldTheQuadsThePassesDraw) {
    // On a 100 x 50 output: the cursor's quad at (0.1, 0.2) + (0.1, 0.2) in output UV.
    expectHolds(cursorBounds(CursorUniforms{{0.1f, 0.2f}, {0.1f, 0.2f}}, 100, 50), 10, 10, 20, 20);
    // A ripple of radius 0.2 output heights (10 px) about the centre.
    RippleInstance ripple{};
    ripple.center[0] = 0.5f;
    ripple.center[1] = 0.5f;
    ripple.maxRadius = 0.2f;
    ripple.aspect[0] = 1;
    ripple.aspect[1] = 2;
    expectHolds(rippleBounds(ripple, 100, 50), 40, 15, 60, 35);
    // The camera picture: 0.1 x 0.2 half extents; its shadow reaches 0.22 of its height (0.4 output
    // heights: 4.4 px) further.
    PiPUniforms pip{{0.5f, 0.5f}, {0.1f, 0.2f}, 0.1f, 0, 0, 2, 0, 1};
    expectHolds(pipBounds(pip, 100, 50), 40, 15, 60, 35);
    pip.shadow = 1;
    expectHolds(pipBounds(pip, 100, 50), 40 - 4.4, 15 - 4.4, 60 + 4.4, 35 + 4.4);
}

}  // namespace
}  // namespace tavix
