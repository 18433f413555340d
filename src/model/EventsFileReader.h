// Reads events.jsonl line by line into RecordedEvents, in file order.
// Thread: any; blocks while it reads the file. Memory: the events plus one read chunk; the file's text
// is never held whole.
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
    int64_t badLines = 0;               // lines that do not decode (cut off, wrong type, not UTF-8)
};

// Blank lines are skipped silently. The error is the technical reason the file cannot be read.
std::expected<DecodedEvents, std::string> readEventsFile(const std::filesystem::path& file);

// Decodes one non-empty line into `into`, or counts it as bad.
void decodeEventLineInto(std::string_view line, DecodedEvents& into);

}  // namespace tavix
