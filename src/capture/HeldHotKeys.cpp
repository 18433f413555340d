/*
 * Keeps the held combinations, reduced to their key code and ⌃ ⌥ ⇧ ⌘ bits, behind a mutex. replace
 * on one thread and holds or combinations on others then compare the same form.
 */
#include "capture/HeldHotKeys.h"

#include <algorithm>

namespace tavix {

Shortcut HeldHotKeys::heldForm(const Shortcut& combination) {
    return {combination.keyCode, combination.modifierFlags & kHeldModifiers};
}

std::vector<Shortcut> HeldHotKeys::combinations() const {
    const std::lock_guard lock(mutex_);
    return combinations_;
}

bool HeldHotKeys::holds(uint16_t keyCode, uint64_t modifierFlags) const {
    const Shortcut wanted = heldForm({keyCode, modifierFlags});
    const std::lock_guard lock(mutex_);
    return std::ranges::find(combinations_, wanted) != combinations_.end();
}

void HeldHotKeys::replace(std::vector<Shortcut> combinations) {
    // Reduced before the lock is taken, so the locked section only swaps the vector.
    for (Shortcut& combination : combinations) combination = heldForm(combination);
    const std::lock_guard lock(mutex_);
    combinations_ = std::move(combinations);
}

}  // namespace tavix
