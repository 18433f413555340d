/*
 * Lays an edit document's segments onto a recording span and later rebuilds the document's list
 * from the editor's segments. place walks the segments in order: one wholly off the span is set
 * aside with the ids of the shown segments around it, and one on the span has its start and end
 * held to the span, with the times as read remembered by id. putBack undoes both. Held times
 * return where the editor still has the held value, and set-aside segments go back by their
 * neighbours' ids, or by start time when both ids are gone. putBack must be called on the kept
 * value that place returned.
 */
#include "model/document/SegmentsOffRecording.h"

#include <algorithm>
#include <deque>
#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace tavix {

bool SegmentsOffRecording::isOff(const EditDocument::Segment& segment, const RecordingSpan& span) {
    // The file's order of start and end is its own: either may come first.
    const double first = std::min(segment.start, segment.end);
    const double last = std::max(segment.start, segment.end);
    // With span 0..10, the segment 12..15 is off because it starts at the end or later. The
    // segment -3..0 is off because it ends at the start having begun before it. The segment 0..0
    // is on.
    return first >= span.end || (last <= span.start && first < span.start);
}

SegmentsOffRecording::Placed SegmentsOffRecording::place(std::vector<EditDocument::Segment> segments,
                                                         const RecordingSpan& span) {
    Placed placed;
    placed.shown.reserve(segments.size());
    // These are indexes into off_. Those still waiting after the last shown segment keep no
    // precedes, so putBack sets them after all shown segments.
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
        // Only segments whose times changed are recorded, so held_ follows the order of the shown
        // segments.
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
    if (off_.empty() && held_.empty()) return shown;  // a recording that reaches every segment: each save
    restoreHeldTimes(shown);
    // The segments kept off by their place among the shown ones; at one place in the order read.
    const std::vector<size_t> places = placesAmong(shown);
    std::vector<size_t> byPlace(off_.size());
    std::iota(byPlace.begin(), byPlace.end(), size_t(0));
    // The stable sort keeps segments that share a place in the order they were read.
    std::ranges::stable_sort(byPlace, {}, [&](size_t off) { return places[off]; });

    std::vector<EditDocument::Segment> document;
    document.reserve(shown.size() + off_.size());
    auto next = byPlace.begin();
    // The loop runs to shown.size() inclusive, so segments placed after all shown ones are still
    // written.
    for (size_t i = 0; i <= shown.size(); ++i) {
        for (; next != byPlace.end() && places[*next] == i; ++next) document.push_back(off_[*next].segment);
        if (i < shown.size()) document.push_back(std::move(shown[i]));
    }
    return document;
}

void SegmentsOffRecording::restoreHeldTimes(std::vector<EditDocument::Segment>& shown) const {
    // Each segment of a held id takes the first held times of that id not yet taken.
    std::unordered_map<std::string_view, std::deque<const HeldTimes*>> heldById;
    // A queue per id lets duplicate ids take their held times one by one, in order.
    for (const HeldTimes& held : held_) heldById[held.id].push_back(&held);
    for (EditDocument::Segment& segment : shown) {
        const auto found = heldById.find(segment.id);
        if (found == heldById.end() || found->second.empty()) continue;
        const HeldTimes& held = *found->second.front();
        found->second.pop_front();
        // A time goes back only if the editor left it as held. Read -2 and shown 0, it returns to
        // -2; moved by the user to 1, it stays 1.
        if (segment.start == held.shownStart) segment.start = held.start;
        if (segment.end == held.shownEnd) segment.end = held.end;
    }
}

std::vector<size_t> SegmentsOffRecording::placesAmong(const std::vector<EditDocument::Segment>& shown) const {
    // Only a segment between shown ones (a hand-made list out of time order) needs its neighbours found.
    const bool between = std::ranges::any_of(off_, [](const Off& off) { return off.follows && off.precedes; });
    std::unordered_map<std::string_view, size_t> firstById;
    std::vector<double> laterStart;  // the earliest start from each shown segment on (not decreasing)
    if (between) {
        // Walking backwards leaves each id mapped to its first index.
        for (size_t i = shown.size(); i-- > 0;) firstById[shown[i].id] = i;
        laterStart.resize(shown.size());
        // With shown starts 1, 5, 3, laterStart is 1, 3, 3.
        for (size_t i = shown.size(); i-- > 0;)
            laterStart[i] = i + 1 < shown.size() ? std::min(shown[i].start, laterStart[i + 1]) : shown[i].start;
    }
    const auto indexOf = [&](const std::string& id) -> std::optional<size_t> {
        const auto found = firstById.find(id);
        if (found == firstById.end()) return std::nullopt;
        return found->second;
    };

    std::vector<size_t> places;
    places.reserve(off_.size());
    for (const Off& off : off_) {
        if (!off.precedes) {
            places.push_back(shown.size());
        } else if (!off.follows) {
            places.push_back(0);
        } else if (const std::optional<size_t> followed = indexOf(*off.follows)) {
            places.push_back(*followed + 1);
        } else if (const std::optional<size_t> preceded = indexOf(*off.precedes)) {
            places.push_back(*preceded);
        } else {
            // This is the first index from which every shown segment starts after this one. For
            // starts 1, 5, 3, an off start of 4 gives 3 (after all) and 2 gives 1.
            places.push_back(size_t(std::ranges::upper_bound(laterStart, off.segment.start) - laterStart.begin()));
        }
    }
    return places;
}

bool SegmentsOffRecording::holdsId(std::string_view id) const {
    return std::ranges::any_of(off_, [&](const Off& off) { return off.segment.id == id; });
}

}  // namespace tavix
