// ScopeSelection.pickRegion with a stand-in selector: what a region and a cancel leave behind.
#include "app/state/ScopeSelection.h"
#include "model/support/SimulatedDesktop.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tavix::app {
namespace {

using Kind = ScopeSelection::Kind;

// One row of the table: the kind and any earlier region set before the pick, what the picker's
// completion is handed (nullopt stands for a cancel), and the kind, region and display expected
// once it has run.
struct PickCase {
    const char* name;
    Kind kind;
    std::optional<Rect> earlierRegion;
    std::optional<CaptureScope> result;
    Kind expectedKind;
    std::optional<Rect> expectedRegion;
    std::optional<uint32_t> expectedDisplay;
};

// Worked row: "cancel keeps an earlier region" stores {10, 10, 200, 100} on display 3, the
// completion gets nullopt, and kind, region and display all stay as they were. A window scope
// handed back acts like a cancel with no earlier region, so the kind falls to display. A region
// picked while the kind is display stores the region and its display but leaves the kind at
// display.
TEST(PickRegionTest, ARegionIsPickedAndACancelFallsBackOnlyWithoutAnEarlierRegion) {
    const Rect earlier{10, 10, 200, 100};
    const Rect picked{40, 50, 320, 180};
    const PickCase cases[] = {
        {"a region", Kind::region, std::nullopt, CaptureScope::region(7, picked), Kind::region, picked, 7u},
        {"a region while the kind is display", Kind::display, earlier, CaptureScope::region(8, picked), Kind::display,
         picked, 8u},
        {"cancel, nothing picked before", Kind::region, std::nullopt, std::nullopt, Kind::display, std::nullopt,
         std::nullopt},
        {"cancel with the window kind", Kind::window, std::nullopt, std::nullopt, Kind::display, std::nullopt,
         std::nullopt},
        {"cancel keeps an earlier region", Kind::region, earlier, std::nullopt, Kind::region, earlier, 3u},
        {"a window scope counts as no region", Kind::region, std::nullopt, CaptureScope::window(5), Kind::display,
         std::nullopt, std::nullopt},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh desktop and selection for each row, so no pick or kind carries over from one row
        // to the next.
        auto desktop = std::make_shared<testing::SimulatedDesktop>();
        ScopeSelection selection(desktop);
        selection.setKind(c.kind);
        if (c.earlierRegion) {
            selection.setPickedRegionDisplay(3);
            selection.setPickedRegion(c.earlierRegion);
        }
        int begun = 0;
        std::function<void(std::optional<CaptureScope>)> pending;
        // The picker only keeps the completion and never calls it, so the test decides when the
        // pick ends and can first check that nothing has changed yet.
        selection.setRegionPicker([&](auto completion) {
            ++begun;
            pending = std::move(completion);
        });
        selection.pickRegion();
        ASSERT_EQ(begun, 1);
        EXPECT_EQ(selection.kind(), c.kind) << "nothing changes before the selection ends";
        // The end of the pick: only from here may kind, region and display change.
        pending(c.result);
        EXPECT_EQ(selection.kind(), c.expectedKind);
        EXPECT_EQ(selection.pickedRegion(), c.expectedRegion);
        EXPECT_EQ(selection.pickedRegionDisplay(), c.expectedDisplay);
    }
}

// The completion can outlive the ScopeSelection that handed it out; calling it after the object is
// destroyed must leave freed memory alone.
TEST(PickRegionTest, ASelectionEndingAfterTheSelectionObjectIsGoneTouchesNothing) {
    std::function<void(std::optional<CaptureScope>)> pending;
    {
        ScopeSelection selection(std::make_shared<testing::SimulatedDesktop>());
        selection.setRegionPicker([&](auto completion) { pending = std::move(completion); });
        selection.pickRegion();
    }
    ASSERT_TRUE(pending);
    pending(CaptureScope::region(1, Rect{0, 0, 50, 50}));  // must not touch the destroyed object
}

}  // namespace
}  // namespace tavix::app
