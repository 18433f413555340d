// Which mark chip the recording panel lights: the kind of the last zoom mark and the sequence number of the
// pulse that lit it. A flash that ends clears the state only while it still holds that flash's number, so a
// later mark keeps its own highlight.
// Value type.
#pragma once

#include "model/RecordedEvent.h"

#include <cstdint>
#include <optional>

namespace tavix::app {

struct MarkFlashState {
    std::optional<RecordedEvent::Kind> kind;
    std::optional<int64_t> litSeq;

    bool operator==(const MarkFlashState&) const = default;

    // Lit by the pulse (`markKind`, `seq`).
    static MarkFlashState lit(RecordedEvent::Kind markKind, int64_t seq) { return {markKind, seq}; }
    // The state after the flash of pulse `seq` ended: dark when that pulse still holds it, else unchanged.
    MarkFlashState afterFlashOf(int64_t seq) const { return litSeq == seq ? MarkFlashState{} : *this; }
};

}  // namespace tavix::app
