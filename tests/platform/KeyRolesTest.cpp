/*
 * Checks how keyRoleOf sorts xkb keysyms into modifier roles, function keys and plain keys, and
 * how ModifierState turns pressed and released X key codes into Shortcut flag bits. The second
 * test presses two keys of one role and releases them in turn, so a bit stays set while any key of
 * its role is still held.
 */
#include "platform/x11/KeyRoles.h"

#include "model/shortcuts/Shortcut.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

namespace tavix::x11 {
namespace {

TEST(KeyRolesTest, KeysymsTellModifiersFromKeysThatType) {
    // Meta counts as option like Alt and Hyper as command like Super; lock keys and level shifts
    // fall under otherModifier, and dead keys count as plain keys.
    const std::pair<uint32_t, KeyRole> cases[] = {
        {XKB_KEY_Control_L, KeyRole::control},
        {XKB_KEY_Control_R, KeyRole::control},
        {XKB_KEY_Alt_L, KeyRole::option},
        {XKB_KEY_Meta_R, KeyRole::option},
        {XKB_KEY_Shift_R, KeyRole::shift},
        {XKB_KEY_Super_L, KeyRole::command},
        {XKB_KEY_Hyper_R, KeyRole::command},
        {XKB_KEY_ISO_Level3_Shift, KeyRole::otherModifier},
        {XKB_KEY_Mode_switch, KeyRole::otherModifier},
        {XKB_KEY_ISO_Level5_Shift, KeyRole::otherModifier},
        {XKB_KEY_Caps_Lock, KeyRole::otherModifier},
        {XKB_KEY_Num_Lock, KeyRole::otherModifier},
        {XKB_KEY_F1, KeyRole::functionKey},
        {XKB_KEY_F35, KeyRole::functionKey},
        {XKB_KEY_a, KeyRole::plain},
        {XKB_KEY_Return, KeyRole::plain},
        {XKB_KEY_Left, KeyRole::plain},
        {XKB_KEY_space, KeyRole::plain},
        {XKB_KEY_dead_acute, KeyRole::plain},
    };
    // A failing keysym is printed in hex, the form the xkb keysym constants are written in.
    for (const auto& [keysym, role] : cases) EXPECT_EQ(keyRoleOf(keysym), role) << std::hex << keysym;
}

TEST(KeyRolesTest, ModifierStateFollowsEachHeldKey) {
    // X key codes, which are evdev codes plus 8: left control is evdev 29, so it is 37 here.
    constexpr uint8_t kLeftControl = 37, kRightControl = 105, kAltGr = 108, kLeftSuper = 133, kLetterA = 38;
    ModifierState state;
    state.press(kLeftControl, KeyRole::control);
    // Both control keys are pressed, so releasing only one of them must leave the control bit set.
    state.press(kRightControl, KeyRole::control);
    state.press(kAltGr, KeyRole::otherModifier);
    state.press(kLetterA, KeyRole::plain);
    EXPECT_EQ(state.flags(), Shortcut::kControl) << "AltGr and plain keys set no bit";
    state.release(kLeftControl);
    EXPECT_EQ(state.flags(), Shortcut::kControl) << "the right control key is still down";
    state.release(kRightControl);
    // With both controls released, only the command bit may show.
    state.press(kLeftSuper, KeyRole::command);
    EXPECT_EQ(state.flags(), Shortcut::kCommand);
    state.release(kLeftSuper);
    state.release(kLeftSuper);  // a release without its press changes nothing
    EXPECT_EQ(state.flags(), 0u);
}

}  // namespace
}  // namespace tavix::x11
