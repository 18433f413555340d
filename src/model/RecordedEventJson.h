// One line of events.jsonl: the compact JSON form of a RecordedEvent.
// Thread: any. Pure functions.
#pragma once

#include "model/RecordedEvent.h"

#include <expected>
#include <string>
#include <string_view>

namespace tavix {

// Compact JSON (no blanks), keys in field order, absent fields left out, followed by one line feed.
// Throws json::EncodeError for a non-finite number.
std::string encodeEventLine(const RecordedEvent& event);

// The strict decoder: `t` (number) and `type` (one of the kind texts) are required, the other keys
// optional (absent or null leaves the field absent), unknown keys ignored. The line may carry its line
// feed. Any other form, and numbers no recording holds (RecordedEvent::implausibleValue), fail with a
// technical description.
std::expected<RecordedEvent, std::string> decodeEventLine(std::string_view line);

}  // namespace tavix
