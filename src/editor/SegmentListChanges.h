// The row operations that turn one list of zoom segments into another, matching segments by id, so a list
// view keeps its rows (and their delegates, hover and drag state) across edits: a segment whose fields
// changed is one updated row; added, deleted and re-ordered segments are inserted, removed and moved rows.
// Pure; any thread.
#pragma once

#include "model/effects/ZoomSegment.h"

#include <optional>
#include <vector>

namespace tavix {

struct SegmentListChange {
    enum class Kind {
        remove,  // rows first...last of the list as it stands go away
        move,    // row `first` moves up to row `to` (to < first); the rows between shift down by one
        insert,  // rows first...last of the new list come in at first
        update,  // rows first...last (of the new list) keep their ids but changed fields
    };
    Kind kind;
    int first;
    int last;  // remove, insert, update
    int to;    // move
    bool operator==(const SegmentListChange&) const = default;
};

// The operations, to be applied in order, each to the list the previous ones left: removals (from the end),
// then moves, then insertions, then updates (runs of neighbouring rows together: a change of every segment,
// such as the follow speed, is one update). Nothing when either list holds an id twice: rows cannot be
// matched then, and only a reset is sound.
std::optional<std::vector<SegmentListChange>> segmentListChanges(const std::vector<ZoomSegment>& from,
                                                                 const std::vector<ZoomSegment>& to);

}  // namespace tavix
