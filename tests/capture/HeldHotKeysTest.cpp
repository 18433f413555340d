/*
 * Checks that HeldHotKeys stores each shortcut's key with only the Control, Option, Shift and
 * Command bits. holds() drops any other bits from the query in the same way and then needs the
 * four bits to match exactly, and replace() with an empty list clears everything.
 */
#include "capture/HeldHotKeys.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

TEST(HeldHotKeysTest, HoldsKeyAndTheFourModifiersOnly) {
    HeldHotKeys held;
    constexpr uint64_t kCapsLockFlag = 0x10000;  // a stored bit outside the four
    held.replace({{18, Shortcut::kOption | kCapsLockFlag}, {19, Shortcut::kControl | Shortcut::kShift}});
    EXPECT_EQ(held.combinations(),
              (std::vector<Shortcut>{{18, Shortcut::kOption}, {19, Shortcut::kControl | Shortcut::kShift}}));
    EXPECT_TRUE(held.holds(18, Shortcut::kOption));
    EXPECT_TRUE(held.holds(18, Shortcut::kOption | kCapsLockFlag));
    EXPECT_FALSE(held.holds(18, Shortcut::kOption | Shortcut::kShift));
    // No modifiers is not a match for a key that is held with Option.
    EXPECT_FALSE(held.holds(18, 0));
    EXPECT_FALSE(held.holds(20, Shortcut::kOption));
    held.replace({});
    EXPECT_FALSE(held.holds(18, Shortcut::kOption));
}

}  // namespace
}  // namespace tavix
