#include "model/EventsFileReader.h"

#include "base/files/ChunkedFileReader.h"
#include "base/memory/HugePageAdvice.h"
#include "base/text/Utf8.h"
#include "model/EventLineFastDecoder.h"
#include "model/RecordedEventJson.h"

#include <cstring>

namespace tavix {
namespace {

// No event line comes near this (the longest texts are application names); a longer one is not an event
// (a sparse file of zeros is one such line) and is skipped as a whole.
constexpr size_t kMaxEventLineBytes = files::ChunkedFileReader::kDefaultChunkBytes;

// Walks the lines of a file: lines up to kMaxEventLineBytes to `onLine`, each longer one to `onLongLine`
// once, without holding it beyond the reader's two chunks.
template <class OnLine, class OnLongLine>
std::expected<void, std::string> forEachLine(files::ChunkedFileReader& file, OnLine onLine, OnLongLine onLongLine) {
    bool inLongLine = false;
    for (;;) {
        auto run = file.nextLines();
        if (!run) return std::unexpected(run.error());
        if (run->empty()) break;
        const char* p = run->text.data();
        const char* const end = p + run->text.size();
        if (inLongLine) {  // its rest comes first
            const char* feed = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            if (!feed) continue;
            inLongLine = false;
            onLongLine();
            p = feed + 1;
        }
        if (run->lineGoesOn) {
            inLongLine = true;
            continue;
        }
        while (p < end) {
            const char* feed = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            const char* lineEnd = feed ? feed : end;  // the file's last line may lack its line feed
            const size_t length = size_t(lineEnd - p);
            if (length > kMaxEventLineBytes)
                onLongLine();
            else if (length > 0)
                onLine(std::string_view(p, length));
            p = lineEnd + 1;
        }
    }
    if (inLongLine) onLongLine();
    return {};
}

}  // namespace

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

    // First pass: count the lines that may hold an event (a JSON object), so that the event list is
    // allocated once, at about its final size, and blank or foreign lines reserve nothing.
    size_t objectLines = 0;
    auto counted = forEachLine(
        *file, [&](std::string_view line) { objectLines += line.front() == '{'; }, [] {});
    if (!counted) return std::unexpected(counted.error());
    if (auto rewound = file->rewind(); !rewound) return std::unexpected(rewound.error());

    DecodedEvents decoded;
    decoded.events.reserve(objectLines);
    memory::adviseHugePages(decoded.events);
    auto read = forEachLine(
        *file, [&](std::string_view line) { decodeEventLineInto(line, decoded); }, [&] { ++decoded.badLines; });
    if (!read) return std::unexpected(read.error());
    // Objects that were no events leave no room behind (the room was reserved, never touched).
    if (decoded.events.size() < decoded.events.capacity() / 2) decoded.events.shrink_to_fit();
    return decoded;
}

}  // namespace tavix
