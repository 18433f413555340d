// What an edit document may hold for one recording.

#include "model/document/EditDocument.h"

#include "model/RecordingProject.h"
#include "model/effects/SegmentInference.h"

#include <limits>

namespace tavix {
namespace {

constexpr uint64_t kUnbounded = std::numeric_limits<uint64_t>::max();

// a + b and a x b that stop at the largest number instead of wrapping round.
uint64_t sum(uint64_t a, uint64_t b) { return a > kUnbounded - b ? kUnbounded : a + b; }
uint64_t product(uint64_t a, uint64_t b) { return b != 0 && a > kUnbounded / b ? kUnbounded : a * b; }

}  // namespace

EditDocument::Limits EditDocument::Limits::forRecording(const RecordingProject& project) {
    return {size_t(sum(mostTimelineSegments(project), kHandMadeSegments)),
            size_t(sum(mostTimelineWaypoints(project), kHandMadeWaypoints))};
}

uint64_t EditDocument::Limits::fileBytes() const {
    return sum(sum(product(segments, kSegmentBytes), product(waypoints, kWaypointBytes)), kDocumentBytes);
}

}  // namespace tavix
