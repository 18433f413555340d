/*
 * Turns pointer events forwarded from zoom-lane blocks into taps, moves and trims of segments,
 * applied through the PreviewController and reflected in the interface state's selection. press
 * records a Press; pointerMoved ignores motion until it passes the mode's threshold, after which
 * the first move calls beginDrag to capture the segment's original range and every later move
 * recomputes from that capture. release with no drag is a tap that selects and seeks; release or
 * cancel during a drag goes to dragEnded, which clears the drag and the bubble and rebuilds the
 * camera track. The controller and interface state are QPointers, so they read as null once
 * destroyed.
 */
#include "editor/timeline/SegmentDrag.h"

#include "editor/timeline/SegmentBlockLook.h"
#include "model/RecordingSpan.h"

#include <algorithm>
#include <cmath>

namespace tavix {
namespace {

constexpr char kStartLabel[] = "起点";
constexpr char kEndLabel[] = "终点";

}  // namespace

SegmentDrag::SegmentDrag(QObject* parent) : QObject(parent) {}

void SegmentDrag::setController(PreviewController* controller) {
    // Signals only on a real change, so rebinding the same object from QML emits nothing.
    if (controller == controller_) return;
    controller_ = controller;
    emit controllerChanged();
}

void SegmentDrag::setUi(EditorUIState* ui) {
    if (ui == ui_) return;
    ui_ = ui;
    emit uiChanged();
}

QString SegmentDrag::dragID() const { return drag_ ? QString::fromStdString(drag_->id) : QString(); }

QVariant SegmentDrag::dragValue() const {
    if (!drag_) return {};
    return QVariantMap{{"id", dragID()}, {"mode", int(drag_->mode)}};
}

QVariant SegmentDrag::hoverInfoValue() const {
    if (!hoverInfo_) return {};
    return QVariantMap{{"time", hoverInfo_->time}, {"label", hoverInfo_->label}, {"x", hoverInfo_->x}};
}

QString SegmentDrag::bubbleTime() const { return hoverInfo_ ? bubbleTimeText(hoverInfo_->time) : QString(); }

QString SegmentDrag::bubbleLabel() const { return hoverInfo_ ? hoverInfo_->label : QString(); }

// --- The pointer ---

void SegmentDrag::press(const QString& id, int mode, double x, double y) {
    // An out-of-range mode records no press, so the moves and the release that follow do nothing.
    if (mode < Move || mode > TrimR) return;
    press_ = Press{id.toStdString(), Mode(mode), x, y};
}

void SegmentDrag::pointerMoved(double x, double y, bool alt) {
    if (!press_) return;
    // The threshold applies only before a drag begins: a Move press at (10, 5) moved to (12, 6)
    // travels 2.24 points, under 3, and stays a tap.
    if (!drag_) {
        const double minDistance = press_->mode == Move ? kMoveMinDistance : kTrimMinDistance;
        if (std::hypot(x - press_->x, y - press_->y) < minDistance) return;
    }
    // Each move passes the press's original x, so positions come from the whole translation.
    if (press_->mode == Move)
        moveDragChanged(press_->id, press_->x, x, alt);
    else
        trimDragChanged(press_->id, press_->mode, press_->x, x, alt);
}

void SegmentDrag::release() {
    if (!press_) return;
    // Copied before the reset, which destroys the Press.
    const std::string id = press_->id;
    press_.reset();
    if (drag_)
        dragEnded();
    else
        selectSegment(QString::fromStdString(id));
}

void SegmentDrag::cancel() {
    // Unlike release, cancel never turns a press into a tap.
    press_.reset();
    if (drag_) dragEnded();
}

// --- The operations ---

void SegmentDrag::selectSegment(const QString& id) {
    const std::optional<ZoomSegment> s = segment(id.toStdString());
    if (!s) return;
    setSelection(s->id);
    controller_->seek(s->start);
}

void SegmentDrag::beginDrag(const ZoomSegment& s, Mode mode, double startX) {
    // Captures the range at the drag's start; every later move works from these values, not from
    // the controller's current range.
    drag_ = DragState{s.id, mode, startX, s.start, s.end, std::nullopt};
    setSelection(s.id);
    emit dragChanged();
}

void SegmentDrag::moveDragChanged(const std::string& id, double startX, double x, bool bypass) {
    if (!drag_) {
        const std::optional<ZoomSegment> s = segment(id);
        if (!s) return;
        beginDrag(*s, Move, startX);
    }
    // A drag of another segment ignores moves aimed at this one.
    if (drag_->id != id) return;
    const double p = pxPerSec();
    // At 100 px/s, a press at 200 moved to 260 gives dt = 0.6 s.
    const double dt = (x - drag_->startX) / p;
    const double length = drag_->origEnd - drag_->origStart;
    const double candidate = std::max(drag_->origStart + dt, 0.0);
    const double snapped = snapTime(id, bypass, candidate);
    // After snapping, the start is clamped so the whole length fits: duration 10, length 3 and a
    // snapped 8 give 7.
    const double newStart = std::min(std::max(controller_->duration() - length, 0.0), snapped);
    controller_->setSegmentRange(id, newStart, newStart + length);
}

void SegmentDrag::trimDragChanged(const std::string& id, Mode mode, double startX, double x, bool bypass) {
    if (mode == Move) return;
    if (!drag_) {
        const std::optional<ZoomSegment> s = segment(id);
        if (!s) return;
        beginDrag(*s, mode, startX);
    }
    if (drag_->id != id) return;
    const double p = pxPerSec();
    const double dt = (x - drag_->startX) / p;
    // Whichever is longer, 24 points or 0.3 s: at 100 px/s that is 0.3 s, at 40 px/s 0.6 s.
    const double minLength = std::max(kMinTrimPoints / p, kMinTrimSeconds);
    const double duration = controller_->duration();
    if (mode == TrimL) {
        const double snapped = snapTime(id, bypass, std::max(drag_->origStart + dt, 0.0));
        // Near 0 the minimum length yields: a start never goes below the recording's.
        const double newStart = std::max(std::min(drag_->origEnd - minLength, snapped), 0.0);
        controller_->setSegmentRange(id, newStart, drag_->origEnd);
        setHoverInfo(HoverInfo{newStart, kStartLabel, newStart * p});
    } else {
        const double snapped = snapTime(id, bypass, std::min(drag_->origEnd + dt, duration));
        // Near the end the minimum length yields: an end never goes past the recording's.
        const double newEnd = std::min(std::max(drag_->origStart + minLength, snapped), duration);
        controller_->setSegmentRange(id, drag_->origStart, newEnd);
        setHoverInfo(HoverInfo{newEnd, kEndLabel, newEnd * p});
    }
}

void SegmentDrag::dragEnded() {
    press_.reset();
    // Checked before the reset, so dragChanged fires only when a drag actually ended.
    const bool wasDragging = drag_.has_value();
    drag_.reset();
    setHoverInfo(std::nullopt);
    if (wasDragging) emit dragChanged();
    // The one camera rebuild per gesture; moves only store the range.
    if (controller_) controller_->rebuildCameraTrack();
}

double SegmentDrag::snapTime(const std::string& id, bool bypass, double t) const {
    if (bypass || !controller_) return t;
    double best = t;
    // The snap radius in seconds: 8 points at 100 px/s is 0.08 s.
    double bestDistance = kSnapPoints / pxPerSec();
    const auto consider = [&](double candidate) {
        const double distance = std::abs(candidate - t);
        // Strictly nearer only, so on a tie the candidate considered first, the playhead before
        // clicks, keeps the snap.
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    };
    consider(controller_->currentTime());
    if (const auto& project = controller_->project()) {
        for (const RecordedEvent& click : clicksOnRecording(*project)) consider(click.t);
        for (const RecordedEvent& event : eventsOnRecording(*project))
            if (event.type == RecordedEvent::Kind::zoomIn || event.type == RecordedEvent::Kind::zoomOut)
                consider(event.t);
    }
    for (const ZoomSegment& other : controller_->timeline().segments) {
        // The dragged segment's own edges move with it, so they are skipped.
        if (other.id == id) continue;
        consider(other.start);
        consider(other.end);
    }
    return best;
}

// --- The context menu ---

void SegmentDrag::menuToggle(const QString& id) {
    if (!controller_) return;
    controller_->toggleSegmentEnabled(id.toStdString());
    // Toggling alone does not rebuild the camera track, so it is rebuilt here.
    controller_->rebuildCameraTrack();
}

void SegmentDrag::menuDuplicate(const QString& id) {
    if (!controller_) return;
    // No selection change when the controller returns no copy.
    if (const std::optional<std::string> copy = controller_->duplicateSegment(id.toStdString())) setSelection(*copy);
}

void SegmentDrag::menuDelete(const QString& id) {
    if (!controller_) return;
    const std::string deleted = id.toStdString();
    controller_->deleteSegment(deleted);
    // Another segment's selection survives the delete.
    if (ui_ && ui_->selectedSegmentID() == deleted) ui_->setSelectedSegmentID(std::nullopt);
}

// --- Looks ---

QVariantMap SegmentDrag::blockLook(double start, double end, bool enabled, bool isManual, double level, double easeIn,
                                   double easeOut, double pxPerSec) const {
    // A temporary segment built from the view's values, so the QML block is drawn by the same
    // rules as segmentBlockLook.
    ZoomSegment s;
    s.start = start;
    s.end = end;
    s.enabled = enabled;
    s.isManual = isManual;
    s.level = level;
    s.easeIn = easeIn;
    s.easeOut = easeOut;
    const timeline::SegmentBlockLook look = timeline::segmentBlockLook(s, pxPerSec);
    return {{"x", look.x},
            {"width", look.width},
            {"fillOpacity", look.fillOpacity},
            {"strokeOpacity", look.strokeOpacity},
            {"showsRamps", look.showsRamps},
            {"rampInWidth", look.rampInWidth},
            {"rampOutWidth", look.rampOutWidth},
            {"showsEaseOutMark", look.showsEaseOutMark},
            {"easeOutMarkX", look.easeOutMarkX},
            {"label", look.label},
            {"labelGrey", look.labelGrey}};
}

double SegmentDrag::bubbleX(double contentX, double scrollX, double headWidth, double viewWidth, double bubbleWidth) {
    // The edge's on-screen x: content x less the scroll, plus the head column, less the lead.
    // contentX 500, scrollX 100, headWidth 80 give 450.
    const double x = contentX - scrollX + headWidth - kBubbleLead;
    // When the view is narrower than head column plus bubble, the outer max wins and the bubble
    // sits at headWidth.
    return std::max(headWidth, std::min(x, viewWidth - bubbleWidth));
}

QString SegmentDrag::bubbleTimeText(double seconds) {
    // Rounding first keeps minutes and seconds consistent: 125.004 becomes 125.00, giving minutes
    // 2 and seconds 5.00, read "02:05.00".
    const double rounded = std::round(seconds * 100) / 100;
    const auto minutes = int(std::floor(rounded / 60));
    return QString::asprintf("%02d:%05.2f", minutes, std::fmod(rounded, 60));
}

// --- Private ---

double SegmentDrag::pxPerSec() const { return ui_ ? ui_->pxPerSec() : EditorUIState::kDefaultPxPerSec; }

std::optional<ZoomSegment> SegmentDrag::segment(const std::string& id) const {
    // Without a controller no segment is found, so taps and drags do nothing.
    if (!controller_) return std::nullopt;
    return controller_->segmentWithID(id);
}

void SegmentDrag::setSelection(std::optional<std::string> id) {
    if (ui_) ui_->setSelectedSegmentID(std::move(id));
}

void SegmentDrag::setHoverInfo(std::optional<HoverInfo> info) {
    // Emits when the old or the new value is set, so clearing an already hidden bubble stays
    // silent, while each trim move emits.
    const bool changed = info.has_value() || hoverInfo_.has_value();
    hoverInfo_ = std::move(info);
    if (changed) emit hoverInfoChanged();
}

}  // namespace tavix
