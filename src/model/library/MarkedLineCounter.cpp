#include "model/library/MarkedLineCounter.h"

#include "base/files/ChunkedFileReader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace tavix {
namespace {

constexpr std::string_view kClick = "\"click\"";
constexpr std::string_view kZoomIn = "\"zoomIn\"";
constexpr std::string_view kZoomOut = "\"zoomOut\"";

// The first occurrence of a quoted word in [from, end). The word's first letter is rare in event
// lines (quotes are everywhere), so memchr finds the candidates and each is checked in place; that
// runs at memory speed where a general substring search crawls over every quote.
const char* find(const char* from, const char* end, std::string_view quoted) {
    if (end - from < std::ptrdiff_t(quoted.size())) return nullptr;
    // p walks the second character's possible places: one after each possible start.
    const char* const lastSecond = end - quoted.size() + 1;
    for (const char* p = from + 1; p <= lastSecond; ++p) {
        p = static_cast<const char*>(std::memchr(p, quoted[1], size_t(lastSecond + 1 - p)));
        if (!p) return nullptr;
        if (std::memcmp(p - 1, quoted.data(), quoted.size()) == 0) return p - 1;
    }
    return nullptr;
}

struct Line {
    const char* begin;
    const char* end;  // the line feed, or the end of the text
};

Line lineAround(const char* hit, const char* textBegin, const char* textEnd) {
    const void* feedBefore = ::memrchr(textBegin, '\n', size_t(hit - textBegin));
    const void* feedAfter = std::memchr(hit, '\n', size_t(textEnd - hit));
    return {feedBefore ? static_cast<const char*>(feedBefore) + 1 : textBegin,
            feedAfter ? static_cast<const char*>(feedAfter) : textEnd};
}

// Clicks and marks are rare among the moves, so the whole text is searched for each needle and only
// the lines it hits are looked at; each line counts once.
int64_t countClickLines(std::string_view text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    int64_t count = 0;
    for (const char* from = begin; from < end;) {
        const char* hit = find(from, end, kClick);
        if (!hit) break;
        ++count;
        from = lineAround(hit, begin, end).end + 1;
    }
    return count;
}

// Lines holding either mark, counted once, leaving out those that hold "click". The next hit of each
// needle is kept until the scan passes it, so a needle that is rare is searched for once, not per line.
int64_t countMarkLines(std::string_view text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    int64_t count = 0;
    const char* nextIn = find(begin, end, kZoomIn);
    const char* nextOut = find(begin, end, kZoomOut);
    for (const char* from = begin; from < end;) {
        if (nextIn && nextIn < from) nextIn = find(from, end, kZoomIn);
        if (nextOut && nextOut < from) nextOut = find(from, end, kZoomOut);
        const char* hit = !nextIn ? nextOut : !nextOut ? nextIn : std::min(nextIn, nextOut);
        if (!hit) break;
        const Line line = lineAround(hit, begin, end);
        if (!find(line.begin, line.end, kClick)) ++count;
        from = line.end + 1;
    }
    return count;
}

// A line longer than a read chunk, seen piece by piece: what it holds so far, and its last bytes, in
// which a word cut by the end of a piece begins.
class LongLine {
public:
    void add(std::string_view piece) {
        // Words that begin in the kept bytes and end in this piece.
        const size_t head = std::min(piece.size(), kLongestWord - 1);
        std::string seam = tail_;
        seam.append(piece.substr(0, head));
        look(seam);
        look(piece);
        tail_.append(piece.substr(piece.size() - std::min(piece.size(), kLongestWord - 1)));
        if (tail_.size() >= kLongestWord) tail_.erase(0, tail_.size() - (kLongestWord - 1));
    }
    // The line's count, as one line: a click line, a mark line or neither.
    MarkedLineCounts finish() {
        const MarkedLineCounts counts{hasClick_ ? 1 : 0, !hasClick_ && hasMark_ ? 1 : 0};
        *this = LongLine();
        return counts;
    }

private:
    static constexpr size_t kLongestWord = kZoomOut.size();

    void look(std::string_view text) {
        const char* begin = text.data();
        const char* end = begin + text.size();
        hasClick_ = hasClick_ || find(begin, end, kClick);
        hasMark_ = hasMark_ || find(begin, end, kZoomIn) || find(begin, end, kZoomOut);
    }

    bool hasClick_ = false;
    bool hasMark_ = false;
    std::string tail_;  // at most kLongestWord - 1 bytes
};

void add(MarkedLineCounts& counts, const MarkedLineCounts& part) {
    counts.clicks += part.clicks;
    counts.marks += part.marks;
}

}  // namespace

MarkedLineCounts countMarkedLinesIn(std::string_view text) { return {countClickLines(text), countMarkLines(text)}; }

std::optional<MarkedLineCounts> countMarkedLines(const std::filesystem::path& eventsFile) {
    auto file = files::ChunkedFileReader::open(eventsFile);
    if (!file) return std::nullopt;
    MarkedLineCounts counts;
    LongLine longLine;
    bool inLongLine = false;  // a line goes on from the run before
    for (;;) {
        auto run = file->nextLines();
        if (!run) return std::nullopt;
        std::string_view text = run->text;
        if (text.empty()) break;
        if (inLongLine) {  // its rest comes first
            const size_t feed = text.find('\n');
            longLine.add(text.substr(0, feed));
            if (feed == std::string_view::npos) continue;
            add(counts, longLine.finish());
            inLongLine = false;
            text.remove_prefix(feed + 1);
        }
        if (run->lineGoesOn) {
            longLine.add(text);
            inLongLine = true;
            continue;
        }
        add(counts, countMarkedLinesIn(text));
    }
    if (inLongLine) add(counts, longLine.finish());
    return counts;
}

}  // namespace tavix
