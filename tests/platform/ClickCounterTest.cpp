/*
 * Checks that ClickCounter::press keeps counting a series only while each press uses the same
 * button as the one before, comes within 400 ms of it and lands within 5 px of it, and that a
 * series survives the wrap of a 32-bit millisecond clock.
 */
#include "platform/x11/ClickCounter.h"

#include <gtest/gtest.h>

namespace tavix::x11 {
namespace {

struct PressCase {
    const char* what;
    uint32_t button;
    uint32_t timeMs;
    Point at;
    int64_t expected;
};

TEST(ClickCounterTest, ASeriesNeedsTheSameButtonSoonAndNear) {
    ClickCounter counter;
    // The cases run in order against one counter, so each result depends on the press before it:
    // (104, 97) is 5 px from (100, 100) by sides of 4 and 3, and 0xFFFFFF00 to 0x40 spans 320 ms
    // across the wrap.
    const PressCase presses[] = {
        {"the first press", 1, 1000, {100, 100}, 1},
        {"a double click", 1, 1300, {103, 104}, 2},
        {"a triple click, 400 ms after the second", 1, 1700, {100, 100}, 3},
        {"401 ms later", 1, 2101, {100, 100}, 1},
        {"5 px away", 1, 2200, {104, 97}, 2},
        {"more than 5 px away", 1, 2300, {104, 105.1}, 1},
        {"another button", 3, 2350, {104, 105.1}, 1},
        {"the first button again", 1, 2400, {104, 105.1}, 1},
        {"across the wrap of the server's clock", 1, 0xFFFFFF00u, {0, 0}, 1},
        {"the wrap itself", 1, 0x40, {0, 0}, 2},
    };
    for (const PressCase& press : presses)
        EXPECT_EQ(counter.press(press.button, press.timeMs, press.at), press.expected) << press.what;
}

}  // namespace
}  // namespace tavix::x11
