// Counts the click and zoom-mark lines of an events.jsonl without decoding JSON, for the library's
// cards. Thread: any; blocks while it reads. Memory: a read chunk or two, also for a line longer than
// that (a sparse file of zeros is one endless line).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tavix {

struct MarkedLineCounts {
    int64_t clicks = 0;  // lines holding "click" with its double quotes
    int64_t marks = 0;   // other lines holding "zoomIn" or "zoomOut" with their double quotes
    bool operator==(const MarkedLineCounts&) const = default;
};

// Works line by line on the bytes: a cut-off line or one that is not valid UTF-8 still counts by
// what it holds. Nothing when the file cannot be read (or is not a regular file).
std::optional<MarkedLineCounts> countMarkedLines(const std::filesystem::path& eventsFile);

// The same count over text that holds whole lines (the last one may lack its line feed).
MarkedLineCounts countMarkedLinesIn(std::string_view text);

}  // namespace tavix
