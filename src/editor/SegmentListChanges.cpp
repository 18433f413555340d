#include "editor/SegmentListChanges.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace tavix {
namespace {

using Positions = std::unordered_map<std::string, int>;

// Each id's row; nothing when an id occurs twice.
std::optional<Positions> positionsOf(const std::vector<ZoomSegment>& segments) {
    Positions positions;
    positions.reserve(segments.size());
    for (int row = 0; row < int(segments.size()); ++row)
        if (!positions.emplace(segments[size_t(row)].id, row).second) return std::nullopt;
    return positions;
}

}  // namespace

std::optional<std::vector<SegmentListChange>> segmentListChanges(const std::vector<ZoomSegment>& from,
                                                                 const std::vector<ZoomSegment>& to) {
    const std::optional<Positions> oldRows = positionsOf(from);
    const std::optional<Positions> newRows = positionsOf(to);
    if (!oldRows || !newRows) return std::nullopt;

    using Kind = SegmentListChange::Kind;
    std::vector<SegmentListChange> changes;
    std::vector<std::string> ids;  // the list as the changes so far leave it
    ids.reserve(from.size());
    for (const ZoomSegment& segment : from) ids.push_back(segment.id);

    // Removals, from the end, so the rows before each run keep their numbers.
    for (int row = int(ids.size()) - 1; row >= 0;) {
        if (newRows->contains(ids[size_t(row)])) {
            --row;
            continue;
        }
        const int last = row;
        while (row >= 0 && !newRows->contains(ids[size_t(row)])) --row;
        changes.push_back({Kind::remove, row + 1, last, 0});
        ids.erase(ids.begin() + row + 1, ids.begin() + last + 1);
    }

    // Moves: the kept segments into their new order, each brought up to the first row that is out of place.
    std::vector<std::string> keptOrder;
    keptOrder.reserve(ids.size());
    for (const ZoomSegment& segment : to)
        if (oldRows->contains(segment.id)) keptOrder.push_back(segment.id);
    for (int row = 0; row < int(ids.size()); ++row) {
        if (ids[size_t(row)] == keptOrder[size_t(row)]) continue;
        const int source = int(std::find(ids.begin() + row, ids.end(), keptOrder[size_t(row)]) - ids.begin());
        changes.push_back({Kind::move, source, source, row});
        std::rotate(ids.begin() + row, ids.begin() + source, ids.begin() + source + 1);
    }

    // Insertions: what is left out of place are the new segments, in runs.
    for (int row = 0; row < int(to.size());) {
        if (oldRows->contains(to[size_t(row)].id)) {
            ++row;
            continue;
        }
        const int first = row;
        while (row < int(to.size()) && !oldRows->contains(to[size_t(row)].id)) ++row;
        changes.push_back({Kind::insert, first, row - 1, 0});
    }

    // Updates of the kept segments whose fields changed, in runs.
    const auto changed = [&](int row) {
        const auto old = oldRows->find(to[size_t(row)].id);
        return old != oldRows->end() && from[size_t(old->second)] != to[size_t(row)];
    };
    for (int row = 0; row < int(to.size());) {
        if (!changed(row)) {
            ++row;
            continue;
        }
        const int first = row;
        while (row < int(to.size()) && changed(row)) ++row;
        changes.push_back({Kind::update, first, row - 1, 0});
    }
    return changes;
}

}  // namespace tavix
