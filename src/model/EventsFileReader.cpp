#include "model/EventsFileReader.h"

#include "base/files/ChunkedFileReader.h"
#include "base/memory/HugePageAdvice.h"
#include "base/text/Utf8.h"
#include "model/EventLineFastDecoder.h"
#include "model/RecordedEventJson.h"

#include <algorithm>
#include <cstring>

namespace tavix {

void decodeEventLineInto(std::string_view line, DecodedEvents& into) {
    if (auto plain = decodePlainEventLine(line)) {
        into.events.push_back(std::move(*plain));
        return;
    }
    if (!text::isValidUtf8(line)) {
        ++into.badLines;
        return;
    }
    if (auto strict = decodeEventLine(line))
        into.events.push_back(std::move(*strict));
    else
        ++into.badLines;
}

std::expected<DecodedEvents, std::string> readEventsFile(const std::filesystem::path& path) {
    auto file = files::ChunkedFileReader::open(path);
    if (!file) return std::unexpected(file.error());

    // First pass: count the lines so that the event list is allocated once, at its final size.
    size_t lineCount = 1;
    for (;;) {
        auto chunk = file->next();
        if (!chunk) return std::unexpected(chunk.error());
        if (chunk->empty()) break;
        lineCount += size_t(std::count(chunk->begin(), chunk->end(), '\n'));
    }
    if (auto rewound = file->rewind(); !rewound) return std::unexpected(rewound.error());

    DecodedEvents decoded;
    decoded.events.reserve(lineCount);
    memory::adviseHugePages(decoded.events);
    for (;;) {
        auto lines = file->nextLines();
        if (!lines) return std::unexpected(lines.error());
        if (lines->empty()) break;
        const char* p = lines->data();
        const char* const end = p + lines->size();
        while (p < end) {
            const char* feed = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            const char* lineEnd = feed ? feed : end;  // the file's last line may lack its line feed
            if (lineEnd != p) decodeEventLineInto(std::string_view(p, size_t(lineEnd - p)), decoded);
            p = lineEnd + 1;
        }
    }
    return decoded;
}

}  // namespace tavix
