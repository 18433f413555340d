// A fast decoder for the compact lines the event recorder writes, used by the project loader.
// Thread: any. Pure function.
// It accepts only the plain shape: one object without blanks, keys among the event's fields with no
// repeats, numbers in JSON syntax, ASCII strings without escapes. For every line it accepts it gives
// exactly what decodeEventLine gives; for any other line it gives nothing and the caller falls back
// to decodeEventLine, which decides whether the line is valid.
#pragma once

#include "model/RecordedEvent.h"

#include <optional>
#include <string_view>

namespace tavix {

std::optional<RecordedEvent> decodePlainEventLine(std::string_view line);

}  // namespace tavix
