/*
 * Converts Shortcut's four modifier bits to and from X core modifier masks through one shared
 * table, so both directions always agree.
 */
#include "platform/x11/ModifierMasks.h"

#include "model/shortcuts/Shortcut.h"

#include <xcb/xproto.h>

#include <array>
#include <utility>

namespace tavix::x11 {
namespace {

// Keeps the header's own mask constants in step with the protocol's values.
static_assert(kShiftMask == XCB_MOD_MASK_SHIFT && kLockMask == XCB_MOD_MASK_LOCK &&
              kControlMask == XCB_MOD_MASK_CONTROL && kMod1Mask == XCB_MOD_MASK_1 && kMod4Mask == XCB_MOD_MASK_4);

constexpr std::array<std::pair<uint64_t, uint16_t>, 4> kFlagToMask{{
    {Shortcut::kControl, kControlMask},
    {Shortcut::kOption, kMod1Mask},
    {Shortcut::kShift, kShiftMask},
    {Shortcut::kCommand, kMod4Mask},
}};

}  // namespace

uint16_t xModifierMask(uint64_t modifierFlags) {
    uint16_t mask = 0;
    for (auto [flag, xMask] : kFlagToMask)
        if (modifierFlags & flag) mask |= xMask;
    return mask;
}

uint64_t modifierFlagsOfXState(uint16_t xState) {
    uint64_t flags = 0;
    // For example, a state of Shift plus Mod4 (1 | 64 = 65) gives kShift | kCommand. Lock has no
    // table row, so Caps Lock never shows up.
    for (auto [flag, xMask] : kFlagToMask)
        if (xState & xMask) flags |= flag;
    return flags;
}

}  // namespace tavix::x11
