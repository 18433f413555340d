/*
 * Checks availableWindows and makeWindowChoice against a SimulatedDesktop whose layout and window
 * list are plain values: which windows are offered, in what order, and how their frames and the
 * size floor are measured in points. Each case sets exactly what the window system answers, so the
 * filtering and the pixel to point conversion are tested without a display.
 */
#include "model/geometry/WindowChoices.h"

#include "model/support/SimulatedDesktop.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace tavix {
namespace {

using Choice = CaptureScope::WindowChoice;

// The pid defaults to 4000, which is not this process, so a window is foreign unless the test
// passes self; std::nullopt leaves the owner unknown.
DesktopWindow listed(uint32_t id, std::string title, std::optional<std::string> app, Rect pixels,
                     std::optional<int32_t> pid = 4000) {
    return {id, std::move(title), std::move(app), pid, pixels};
}

TEST(WindowChoicesTest, ListsRecordableWindowsSortedByAppThenTitle) {
    testing::SimulatedDesktop desktop;
    // A single primary monitor at scale 1, so pixels and points are equal here.
    desktop.desktop = {{{{0, 0, 1920, 1080}, 1, true}}, 1.0};
    const int32_t self = static_cast<int32_t>(::getpid());
    desktop.windowList = std::vector<DesktopWindow>{
        listed(1, "Notes", "editor", {0, 0, 400, 300}),
        listed(2, "Palette", "editor", {0, 0, 119, 300}),          // one point too narrow
        listed(3, "Strip", "editor", {0, 0, 400, 89}),             // one point too low
        listed(4, "Orphan", std::nullopt, {0, 0, 400, 300}),       // no owning application
        listed(5, "Own window", "tavix", {0, 0, 400, 300}, self),  // this process
        listed(6, "", "Zeta", {10, 20, 120, 90}, std::nullopt),    // untitled, exactly the floor
        listed(7, "Budget", "editor", {0, 0, 400, 300}),
        listed(8, "Ärger", "editor", {0, 0, 400, 300}),   // non-ASCII sorts after ASCII
        listed(9, "notes", "editor", {0, 0, 400, 300}),   // small letters after capitals
        listed(10, "Notes", "editor", {5, 5, 400, 300}),  // tie: keeps the listed order
    };
    // Windows 2 to 5 are dropped. The untitled window takes its app name as its title and an
    // unknown pid as 0. Sorting is by app and then by title in byte order, so "Zeta" comes before
    // "editor" and "Ärger" comes last; the two "Notes" windows keep their listed order.
    const std::vector<Choice> expected{
        {6, "Zeta", "Zeta", {10, 20, 120, 90}, 0},      {7, "Budget", "editor", {0, 0, 400, 300}, 4000},
        {1, "Notes", "editor", {0, 0, 400, 300}, 4000}, {10, "Notes", "editor", {5, 5, 400, 300}, 4000},
        {9, "notes", "editor", {0, 0, 400, 300}, 4000}, {8, "Ärger", "editor", {0, 0, 400, 300}, 4000},
    };
    EXPECT_EQ(availableWindows(desktop), expected);
}

TEST(WindowChoicesTest, FramesAndTheSizeFloorAreInWindowListPoints) {
    // Scale 2 with the primary at root (800, 100): a 238 x 400 pixel window is 119 points wide.
    const DesktopLayout layout{{{{0, 0, 800, 600}, 1, false}, {{800, 100, 1600, 1200}, 2, true}}, 2.0};
    const auto choice = makeWindowChoice(listed(1, "Left", "app", {100, 50, 400, 300}), layout, std::nullopt);
    ASSERT_TRUE(choice);
    // Points are measured from the primary's origin and divided by the scale: (100 − 800) / 2 =
    // −350, (50 − 100) / 2 = −25, and 400 × 300 pixels becomes 200 × 150.
    EXPECT_EQ(choice->frame, (Rect{-350, -25, 200, 150}));
    // 238 pixels at scale 2 is 119 points, one below the 120 point floor; 240 × 180 is 120 × 90,
    // exactly the floor, and is kept.
    EXPECT_FALSE(makeWindowChoice(listed(2, "Thin", "app", {900, 200, 238, 400}), layout, std::nullopt));
    EXPECT_TRUE(makeWindowChoice(listed(3, "Wide", "app", {900, 200, 240, 180}), layout, std::nullopt));
}

TEST(WindowChoicesTest, AnUnreadableWindowListGivesNoChoices) {
    testing::SimulatedDesktop desktop;
    desktop.desktop = {{{{0, 0, 1920, 1080}, 1, true}}, 1.0};
    // A window list that cannot be read gives an empty result and no error.
    desktop.windowList = std::nullopt;
    EXPECT_TRUE(availableWindows(desktop).empty());
}

}  // namespace
}  // namespace tavix
