#include "model/document/SegmentsOffRecording.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace tavix {

bool SegmentsOffRecording::isOff(const EditDocument::Segment& segment, const RecordingSpan& span) {
    // The file's order of start and end is its own: either may come first.
    const double first = std::min(segment.start, segment.end);
    const double last = std::max(segment.start, segment.end);
    return first >= span.end || (last <= span.start && first < span.start);
}

SegmentsOffRecording::Placed SegmentsOffRecording::place(std::vector<EditDocument::Segment> segments,
                                                         const RecordingSpan& span) {
    Placed placed;
    placed.shown.reserve(segments.size());
    std::vector<size_t> waiting;  // the segments kept off since the last one shown
    for (EditDocument::Segment& segment : segments) {
        if (isOff(segment, span)) {
            std::optional<std::string> follows;
            if (!placed.shown.empty()) follows = placed.shown.back().id;
            placed.kept.off_.push_back({std::move(follows), std::nullopt, std::move(segment)});
            waiting.push_back(placed.kept.off_.size() - 1);
            continue;
        }
        const double start = span.hold(segment.start);
        const double end = span.hold(segment.end);
        if (start != segment.start || end != segment.end) {
            placed.kept.held_.push_back({segment.id, start, end, segment.start, segment.end});
            segment.start = start;
            segment.end = end;
        }
        for (const size_t off : waiting) placed.kept.off_[off].precedes = segment.id;
        waiting.clear();
        placed.shown.push_back(std::move(segment));
    }
    return placed;
}

std::vector<EditDocument::Segment> SegmentsOffRecording::putBack(std::vector<EditDocument::Segment> shown) const {
    // Each segment of a held id takes the first held times of that id not yet taken.
    std::unordered_map<std::string_view, std::deque<const HeldTimes*>> heldById;
    for (const HeldTimes& held : held_) heldById[held.id].push_back(&held);
    for (EditDocument::Segment& segment : shown) {
        const auto found = heldById.find(segment.id);
        if (found == heldById.end() || found->second.empty()) continue;
        const HeldTimes& held = *found->second.front();
        found->second.pop_front();
        if (segment.start == held.shownStart) segment.start = held.start;
        if (segment.end == held.shownEnd) segment.end = held.end;
    }

    // Each segment kept off goes back where it stood among the shown ones as read: after all of them (those after
    // the end), before all of them (those before the start), else after the one it followed or before the one it
    // preceded, or with both gone after the last that starts before it. Those at one place keep their order.
    std::unordered_map<std::string_view, size_t> firstById;
    for (size_t i = shown.size(); i-- > 0;) firstById[shown[i].id] = i;
    const auto indexOf = [&](const std::optional<std::string>& id) -> std::optional<size_t> {
        const auto found = id ? firstById.find(*id) : firstById.end();
        if (found == firstById.end()) return std::nullopt;
        return found->second;
    };
    std::vector<double> laterStart(shown.size());  // the earliest start from each segment on (not decreasing)
    for (size_t i = shown.size(); i-- > 0;)
        laterStart[i] = i + 1 < shown.size() ? std::min(shown[i].start, laterStart[i + 1]) : shown[i].start;
    // after[i]: the segments that go back between shown[i - 1] and shown[i].
    std::vector<std::vector<const EditDocument::Segment*>> after(shown.size() + 1);
    for (const Off& off : off_) {
        size_t place = 0;
        if (!off.precedes)
            place = shown.size();
        else if (!off.follows)
            place = 0;
        else if (const std::optional<size_t> followed = indexOf(off.follows))
            place = *followed + 1;
        else if (const std::optional<size_t> preceded = indexOf(off.precedes))
            place = *preceded;
        else
            place = size_t(std::ranges::upper_bound(laterStart, off.segment.start) - laterStart.begin());
        after[place].push_back(&off.segment);
    }
    std::vector<EditDocument::Segment> document;
    document.reserve(shown.size() + off_.size());
    for (size_t i = 0; i <= shown.size(); ++i) {
        if (i > 0) document.push_back(std::move(shown[i - 1]));
        for (const EditDocument::Segment* segment : after[i]) document.push_back(*segment);
    }
    return document;
}

bool SegmentsOffRecording::holdsId(std::string_view id) const {
    return std::ranges::any_of(off_, [&](const Off& off) { return off.segment.id == id; });
}

}  // namespace tavix
