// The controller's segment edits: add, delete, duplicate, move or trim, change one field, toggle at a
// time, and the two queries the editor asks.

#include "render/controller/PreviewController.h"

#include "base/log/Log.h"
#include "model/effects/ZoomSegmentId.h"
#include "render/controller/SegmentVariant.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavix {
namespace {

// Returns a reference, so a caller assigns the new value straight into the chosen member.
double& fieldOf(ZoomSegment& segment, PreviewController::SegmentField field) {
    using Field = PreviewController::SegmentField;
    switch (field) {
        case Field::level:
            return segment.level;
        case Field::deadzone:
            return segment.deadzone;
        case Field::easeIn:
            return segment.easeIn;
        case Field::easeOut:
            return segment.easeOut;
        case Field::holdMin:
            return segment.holdMin;
        case Field::motionBlur:
            return segment.motionBlur;
        case Field::panDuration:
            return segment.panDuration;
    }
    return segment.level;  // not reached: every field is listed
}

bool isFinite(Float2 point) { return std::isfinite(point.x) && std::isfinite(point.y); }

// A view's coordinate in single precision; one beyond its range counts as not finite, like an infinite one.
float singlePrecision(double value) {
    // NaN fails the comparison too, so it also becomes infinity, and setSegmentFocus then rejects
    // it through isFinite. A value like 1e39 is turned away the same way instead of overflowing
    // the float.
    return std::abs(value) <= std::numeric_limits<float>::max() ? float(value) : std::numeric_limits<float>::infinity();
}

}  // namespace

// This is 0 without a project, which makes any duplicate end past the recording.
double PreviewController::recordingDuration() const { return project_ ? project_->recordingDuration() : 0; }

bool PreviewController::roomForAnotherSegment() const {
    // The document holds the segments off the recording too.
    const size_t held = timeline_.segments.size() + segmentsOff_.offCount();
    // For example, with a limit of 200 and 199 held, one more segment is still allowed.
    if (held < documentLimits_.segments) return true;
    TAVIX_LOG("preview", notice, "no segment is added: the edit document holds %zu segments, as many as it may", held);
    return false;
}

std::string PreviewController::unusedSegmentID(const std::string& base) const {
    const auto taken = [this](const std::string& id) {
        return segmentsOff_.holdsId(id) ||
               std::ranges::any_of(timeline_.segments, [&](const ZoomSegment& s) { return s.id == id; });
    };
    std::string id = base;
    // The search covers the timeline and the segments off the recording. If "x" is taken it tries
    // "x-2", then "x-3", and so on until an id is free.
    for (int suffix = 2; taken(id); ++suffix) id = base + "-" + std::to_string(suffix);
    return id;
}

void PreviewController::insertSegment(ZoomSegment segment) {
    timeline_.segments.push_back(std::move(segment));
    // Keeps the timeline ordered by start. On equal starts the stable sort leaves the new segment
    // after the ones already there.
    std::ranges::stable_sort(timeline_.segments, {}, &ZoomSegment::start);
    emit timelineChanged();
}

std::optional<std::string> PreviewController::addSegment(double t) {
    if (!onOwnThread("addSegment")) return std::nullopt;
    if (!std::isfinite(t)) {
        TAVIX_LOG("preview", error, "a segment at a time that is not finite was not added");
        return std::nullopt;
    }
    if (!project_ || !cursorTrack_ || !roomForAnotherSegment()) return std::nullopt;
    // Coalescing 0 never merges, so each add is its own undo step.
    recordUndoSnapshot(0);

    const double s0 = std::max(0.0, t - kNewSegmentLeadIn);
    const double end = std::min(s0 + kNewSegmentLength, recordingDuration());
    // Near the recording's end the window would be cut short. If what remains after s0 is under
    // the minimum length, the start is pulled back so the segment spans the minimum and ends at
    // the recording's end, never before 0.
    const double start = end - s0 < kNewSegmentMinLength ? std::max(0.0, end - kNewSegmentMinLength) : s0;
    // The overlap test is strict: a segment that only touches the new range at an end does not
    // block it.
    const bool overlaps =
        std::ranges::any_of(timeline_.segments, [&](const ZoomSegment& s) { return s.start < end && s.end > start; });
    if (overlaps) return std::nullopt;

    ZoomSegment segment;
    segment.id = unusedSegmentID("user_" + millisecondsText(t));
    segment.start = start;
    segment.end = end;
    // The focus is the cursor position around t, read with the new-segment smoothing and window.
    segment.focus = cursorTrack_->position(t, kNewSegmentFocusSmoothing, kNewSegmentFocusWindow);
    segment.isManual = true;
    std::string id = segment.id;
    insertSegment(std::move(segment));
    setHasManualEdits(true);
    // rebuildCameraTrack also schedules the autosave and refreshes the density warning.
    rebuildCameraTrack();
    return id;
}

void PreviewController::deleteSegment(const std::string& id) {
    if (!onOwnThread("deleteSegment")) return;
    recordUndoSnapshot(0);
    // Only an actual removal emits timelineChanged. The snapshot, the manual flag and the rebuild
    // happen whatever the id.
    if (std::erase_if(timeline_.segments, [&](const ZoomSegment& s) { return s.id == id; }) > 0) emit timelineChanged();
    setHasManualEdits(true);
    rebuildCameraTrack();
}

std::optional<std::string> PreviewController::duplicateSegment(const std::string& id) {
    if (!onOwnThread("duplicateSegment")) return std::nullopt;
    const auto source = std::ranges::find(timeline_.segments, id, &ZoomSegment::id);
    if (source == timeline_.segments.end() || !roomForAnotherSegment()) return std::nullopt;
    // The source is copied before the snapshot, because the snapshot does not touch the segment
    // list.
    ZoomSegment copy = *source;
    recordUndoSnapshot(0);

    // The id comes from the wall clock in milliseconds and is made unique against every held id.
    copy.id = unusedSegmentID("dup_" + std::to_string(services_.wallClockMs()));
    const double length = copy.end - copy.start;
    copy.start = copy.end + kDuplicateGap;
    // The copy keeps the source's length and starts after it. For example, 2–5 s becomes (5 + gap)
    // to (8 + gap).
    copy.end = copy.start + length;
    copy.sourceClickTime.reset();
    // The copy has no link to a click and none of the source's path points; it is marked manual
    // and without an explicit reset at its end.
    copy.waypoints.clear();
    copy.isManual = true;
    copy.endsWithExplicitReset = false;
    // A copy that would run past the recording's end is not added.
    if (copy.end > recordingDuration()) return std::nullopt;

    std::string newID = copy.id;
    insertSegment(std::move(copy));
    rebuildCameraTrack();
    return newID;
}

void PreviewController::setSegmentRange(const std::string& id, double start, double end) {
    if (!onOwnThread("setSegmentRange")) return;
    if (!std::isfinite(start) || !std::isfinite(end)) {
        TAVIX_LOG("preview", error, "a segment range that is not finite was ignored");
        return;
    }
    // The save is scheduled before the lookup, so even an unknown id leads to a save.
    scheduleSave();
    const auto found = std::ranges::find(timeline_.segments, id, &ZoomSegment::id);
    if (found == timeline_.segments.end()) return;
    const size_t index = size_t(found - timeline_.segments.begin());
    // Edits within kSegmentEditCoalescing of each other, such as the steps of one drag, share one
    // undo step.
    recordUndoSnapshot(kSegmentEditCoalescing);
    timeline_.segments[index].start = start;
    // The times are stored as given, and the list is not re-sorted here.
    timeline_.segments[index].end = end;
    emit timelineChanged();
    setHasManualEdits(true);
}

// This is the common path for the single-segment edits: a thread check under the operation's name,
// then lookup, coalesced snapshot, change, notification and the manual flag. An unknown id does
// nothing at all.
void PreviewController::editSegment(const std::string& id, const char* operation,
                                    const std::function<void(ZoomSegment&)>& change) {
    if (!onOwnThread(operation)) return;
    const auto found = std::ranges::find(timeline_.segments, id, &ZoomSegment::id);
    if (found == timeline_.segments.end()) return;
    const size_t index = size_t(found - timeline_.segments.begin());
    recordUndoSnapshot(kSegmentEditCoalescing);
    change(timeline_.segments[index]);
    emit timelineChanged();
    setHasManualEdits(true);
}

void PreviewController::updateSegment(const std::string& id, SegmentField field, double value) {
    if (!std::isfinite(value)) {
        TAVIX_LOG("preview", error, "a segment value that is not finite was ignored");
        return;
    }
    editSegment(id, "updateSegment", [&](ZoomSegment& s) { fieldOf(s, field) = value; });
}

void PreviewController::setSegmentFollowCursor(const std::string& id, bool on) {
    editSegment(id, "setSegmentFollowCursor", [&](ZoomSegment& s) { s.followCursor = on; });
}

void PreviewController::setSegmentFocus(const std::string& id, Float2 focus) {
    if (!isFinite(focus)) {
        TAVIX_LOG("preview", error, "a segment focus that is not finite was ignored");
        return;
    }
    editSegment(id, "setSegmentFocus", [&](ZoomSegment& s) { s.focus = focus; });
}

void PreviewController::toggleSegmentEnabled(const std::string& id) {
    editSegment(id, "toggleSegmentEnabled", [](ZoomSegment& s) { s.enabled = !s.enabled; });
}

void PreviewController::updateSegment_roundtripEdit(const std::string& id) {
    // It writes fixed values for level and focus through the same edit path as any other change.
    editSegment(id, "updateSegment_roundtripEdit", [](ZoomSegment& s) {
        s.level = 3.4;
        s.focus = {0.11f, 0.22f};
    });
}

void PreviewController::toggleClickEffect(double t) {
    if (!onOwnThread("toggleClickEffect")) return;
    // This finds the first segment whose closed range holds t, so a time exactly on a boundary
    // counts as inside. The click then deletes that segment, and otherwise it adds one at t.
    const auto holder =
        std::ranges::find_if(timeline_.segments, [t](const ZoomSegment& s) { return s.start <= t && t <= s.end; });
    if (holder != timeline_.segments.end()) {
        deleteSegment(std::string(holder->id));  // a copy: the segment goes away during the call
    } else {
        (void)addSegment(t);
    }
}

int PreviewController::manualSegmentCount() const {
    // Counts only the segments shown on the timeline, not those held off the recording.
    return int(std::ranges::count_if(timeline_.segments, &ZoomSegment::isManual));
}

std::optional<ZoomSegment> PreviewController::segmentWithID(const std::optional<std::string>& id) const {
    if (!id) return std::nullopt;
    const auto found = std::ranges::find(timeline_.segments, *id, &ZoomSegment::id);
    if (found == timeline_.segments.end()) return std::nullopt;
    // The result is a copy, so later edits to the timeline do not change it.
    return *found;
}

// --- For the views ---

QString PreviewController::addSegmentAt(double t) { return QString::fromStdString(addSegment(t).value_or("")); }

QString PreviewController::duplicateSegment(const QString& id) {
    // An empty string tells the view that no copy was made.
    return QString::fromStdString(duplicateSegment(id.toStdString()).value_or(""));
}

void PreviewController::setSegmentFocus(const QString& id, QPointF focus) {
    // Each coordinate goes through singlePrecision, so one too large for a float is rejected as
    // not finite.
    setSegmentFocus(id.toStdString(), Float2{singlePrecision(focus.x()), singlePrecision(focus.y())});
}

QVariantMap PreviewController::segmentWithID(const QString& id) const {
    const std::optional<ZoomSegment> segment = segmentWithID(std::optional(id.toStdString()));
    // For an unknown id the view receives an empty map.
    return segment ? segmentVariantMap(*segment) : QVariantMap();
}

}  // namespace tavix
