// The key combinations that the hot-key manager holds now, published for the event recorder: a press of
// one of them is a zoom mark, not a key combination of the user's work.
// Thread: any. The manager replaces the set on the main thread; readers take it under a lock.
#pragma once

#include "model/shortcuts/Shortcut.h"

#include <mutex>
#include <vector>

namespace tavix {

class HeldHotKeys {
public:
    // The ⌃ ⌥ ⇧ ⌘ bits: the only ones a held combination carries and compares.
    static constexpr uint64_t kHeldModifiers =
        Shortcut::kControl | Shortcut::kOption | Shortcut::kShift | Shortcut::kCommand;

    // The combination as held: its key code with only the bits above.
    static Shortcut heldForm(const Shortcut& combination);

    // A copy of the held combinations, in the order they were registered.
    std::vector<Shortcut> combinations() const;

    // Whether the key code with these modifier bits (others ignored) is held.
    bool holds(uint16_t keyCode, uint64_t modifierFlags) const;

    // The manager's: the combinations held from now on.
    void replace(std::vector<Shortcut> combinations);

private:
    mutable std::mutex mutex_;
    std::vector<Shortcut> combinations_;
};

}  // namespace tavix
