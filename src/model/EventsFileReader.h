// Reads events.jsonl line by line into RecordedEvents, in file order.
// Thread: any; blocks while it reads the file. Memory: the events it keeps plus a read chunk or two; the
// file's text is never held whole, nor a line longer than a chunk (it counts as a bad line). Throws
// std::bad_alloc when the events do not fit in memory.
#pragma once

#include "model/RecordedEvent.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavix {

struct DecodedEvents {
    std::vector<RecordedEvent> events;  // every line that decodes, in file order
    int64_t badLines = 0;               // lines that do not decode (cut off, wrong type, not UTF-8, too long)
};

// Blank lines are skipped silently. The error is the technical reason the file cannot be read (also:
// it is not a regular file).
std::expected<DecodedEvents, std::string> readEventsFile(const std::filesystem::path& file);

// Decodes one non-empty line into `into`, or counts it as bad.
void decodeEventLineInto(std::string_view line, DecodedEvents& into);

}  // namespace tavix
