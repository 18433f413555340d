// How the segments of an edit document lie on the recording it belongs to. Segment times are held to the
// recording only for what the editor shows, edits and renders; they are never written back: a segment that
// lies wholly off the recording (beyond the end of a movie cut short, or of the length a meta.json claims but
// its movie does not hold; at times no recording reaches) is neither shown nor counted and goes back into the
// document where it was, and a time held to the recording goes back as it was read while the editor still has
// it as held. So opening a recording and closing it leaves its edit.json as it was, and the segments come back
// whole with the whole movie.
// Thread: any; a plain value. Times are seconds on the recording's time line.
#pragma once

#include "model/RecordingSpan.h"
#include "model/document/EditDocument.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavix {

class SegmentsOffRecording {
public:
    struct Placed;

    // `segments` laid on `span`: those with some time on it, their start and end held to it, in their order,
    // for the editor to show; what was kept off or held is remembered in `kept`.
    static Placed place(std::vector<EditDocument::Segment> segments, const RecordingSpan& span);

    // Whether no time of the segment lies on `span`: it begins at or after its end, or ends at or before its start
    // having begun before it (one of no length at the very start is on it).
    static bool isOff(const EditDocument::Segment& segment, const RecordingSpan& span);

    // The document's segment list for `shown`, the editor's segments (those place gave, edited since): each
    // segment kept off goes back where it stood among the shown ones as read (those after the end after all of
    // them, those before the start before all of them), and a start or end that place held goes back as read
    // where the segment of its id still has it as held. Unedited, the list is the one read.
    std::vector<EditDocument::Segment> putBack(std::vector<EditDocument::Segment> shown) const;

    // How many segments are kept off, and whether one of them has the id (a new segment takes another: an id
    // names one segment).
    size_t offCount() const { return off_.size(); }
    bool holdsId(std::string_view id) const;

private:
    // putBack's steps: the held times of `shown` as read where it still has them as held; and for each segment
    // kept off, in order, the index of the shown segment it goes back before (shown.size(): after all).
    void restoreHeldTimes(std::vector<EditDocument::Segment>& shown) const;
    std::vector<size_t> placesAmong(const std::vector<EditDocument::Segment>& shown) const;

    struct Off {
        // The ids of the shown segments around it as read; none before: it came first, none after: last.
        std::optional<std::string> follows;
        std::optional<std::string> precedes;
        EditDocument::Segment segment;
    };
    struct HeldTimes {
        std::string id;
        double shownStart = 0, shownEnd = 0;  // as the editor got them
        double start = 0, end = 0;            // as read
    };
    std::vector<Off> off_;         // in the order read
    std::vector<HeldTimes> held_;  // in the order of the segments shown
};

struct SegmentsOffRecording::Placed {
    std::vector<EditDocument::Segment> shown;
    SegmentsOffRecording kept;
};

}  // namespace tavix
