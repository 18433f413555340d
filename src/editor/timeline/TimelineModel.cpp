/*
 * Backs the timeline view with properties computed on demand from a PreviewController and an
 * EditorUIState, both watched through QPointer. setController and setUi rewire the signal
 * connections, then re-emit so the view rereads everything. Changes from either source flow
 * through onRecordingChanged, onSegmentsChanged and onScaleChanged, which refresh the marker lane,
 * emit the matching signals and rebuild the hover tooltip. User actions such as zooming,
 * scrubbing, taps and toolbar buttons are turned into times through pxPerSec and sent back to the
 * controller or the interface state.
 */
#include "editor/timeline/TimelineModel.h"

#include "base/text/TextFormat.h"
#include "editor/EditorPageLook.h"
#include "editor/timeline/TimelineScale.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace tavix {
namespace {

// Titles returned by toggleTitle: kEnableTitle only when a selected segment is disabled,
// kDisableTitle otherwise, including when nothing is selected.
constexpr char kDisableTitle[] = "停用";
constexpr char kEnableTitle[] = "启用";

// Qt reports milliseconds; dividing by 1000 gives the seconds Services uses, so 400 ms becomes
// 0.4.
double platformDoubleClickInterval() { return QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0; }

}  // namespace

TimelineModel::TimelineModel(QObject* parent) : TimelineModel(Services{}, parent) {}

TimelineModel::TimelineModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), headWidth_(TimelineLook::headWidth()) {
    // Both services must be filled before clicks_ is built, because the interval optional is
    // dereferenced there.
    if (!services_.makeTimer) services_.makeTimer = makeQtOneShotTimer;
    if (!services_.doubleClickInterval) services_.doubleClickInterval = platformDoubleClickInterval();
    clicks_ = std::make_unique<timeline::ClickResolver>(services_.makeTimer(), *services_.doubleClickInterval);
}

TimelineModel::~TimelineModel() = default;

void TimelineModel::setController(PreviewController* controller) {
    if (controller == controller_) return;
    // Drops every connection from the old controller to this model, so its signals stop reaching
    // here.
    if (controller_) disconnect(controller_, nullptr, this, nullptr);
    controller_ = controller;
    if (controller_) {
        connect(controller_, &PreviewController::projectChanged, this, &TimelineModel::onRecordingChanged);
        connect(controller_, &PreviewController::timelineChanged, this, &TimelineModel::onSegmentsChanged);
        connect(controller_, &PreviewController::durationChanged, this, &TimelineModel::onScaleChanged);
        // Playhead x depends only on the current time and the scale, so a time change re-emits
        // playheadXChanged alone.
        connect(controller_, &PreviewController::currentTimeChanged, this, &TimelineModel::playheadXChanged);
    }
    emit controllerChanged();
    // Runs even for a null controller, so the markers, lanes and scale fall back to their empty
    // values.
    onRecordingChanged();
    onScaleChanged();
}

void TimelineModel::setUi(EditorUIState* ui) {
    if (ui == ui_) return;
    if (ui_) disconnect(ui_, nullptr, this, nullptr);
    ui_ = ui;
    if (ui_) {
        connect(ui_, &EditorUIState::pxPerSecChanged, this, &TimelineModel::onScaleChanged);
        connect(ui_, &EditorUIState::selectedSegmentIDChanged, this, &TimelineModel::selectionChanged);
    }
    emit uiChanged();
    // The selection reads both the controller and the interface state, so swapping the state can
    // change it without any selection signal.
    emit selectionChanged();
    onScaleChanged();
}

void TimelineModel::setHeadWidth(double width) {
    if (width == headWidth_) return;
    headWidth_ = width;
    emit headWidthChanged();
}

void TimelineModel::onRecordingChanged() {
    // Without a controller the lane gets a null recording; onSegmentsChanged then gives it an
    // empty segment list.
    markers_.setRecording(controller_ ? controller_->project().get() : nullptr);
    onSegmentsChanged();
}

void TimelineModel::onSegmentsChanged() {
    markers_.setSegments(controller_ ? controller_->timeline().segments : std::vector<ZoomSegment>{});
    emit lanesChanged();
    emit selectionChanged();
    // A marker may have appeared or vanished under a still pointer, so the tooltip is recomputed.
    refreshHoverTip();
}

void TimelineModel::onScaleChanged() {
    emit scaleChanged();
    emit playheadXChanged();
    refreshHoverTip();
}

// --- Scale ---

double TimelineModel::pxPerSec() const { return ui_ ? ui_->pxPerSec() : EditorUIState::kDefaultPxPerSec; }

// 0 without a controller, which makes clipWidth 0 and contentWidth only the trailing room.
double TimelineModel::duration() const { return controller_ ? controller_->duration() : 0; }

double TimelineModel::contentWidth() const { return timeline::contentWidth(duration(), pxPerSec()); }

double TimelineModel::clipWidth() const { return duration() * pxPerSec(); }

// For example, 3 s at 50 points per second puts the playhead at x 150.
double TimelineModel::playheadX() const { return controller_ ? controller_->currentTime() * pxPerSec() : 0; }

void TimelineModel::zoomOut() {
    if (ui_) ui_->setPxPerSec(timeline::zoomedOut(ui_->pxPerSec()));
}

void TimelineModel::zoomToFit() {
    if (ui_) ui_->setPxPerSec(timeline::zoomedToFit(ui_->pxPerSec(), duration(), headWidth_));
}

void TimelineModel::zoomIn() {
    if (ui_) ui_->setPxPerSec(timeline::zoomedIn(ui_->pxPerSec()));
}

// --- Toolbar ---

std::optional<ZoomSegment> TimelineModel::selectedSegment() const {
    // Either source missing means no selection.
    if (!controller_ || !ui_) return std::nullopt;
    return controller_->segmentWithID(ui_->selectedSegmentID());
}

QString TimelineModel::selectedSegmentID() const { return ui_ ? ui_->selectedSegmentIDText() : QString(); }

QString TimelineModel::selectionInfo() const {
    const std::optional<ZoomSegment> segment = selectedSegment();
    if (!segment) return {};
    // A segment from 1.25 to 5.75 at level 2 reads "4.50s · 2.0×".
    return QString::fromStdString(text::formatText("%.2fs · %.1f×", segment->end - segment->start, segment->level));
}

QString TimelineModel::toggleTitle() const {
    const std::optional<ZoomSegment> segment = selectedSegment();
    return QString::fromUtf8(segment && !segment->enabled ? kEnableTitle : kDisableTitle);
}

void TimelineModel::toolbarToggle(const QString& id) {
    if (!controller_) return;
    controller_->toggleSegmentEnabled(id.toStdString());
    // The camera track is rebuilt after the toggle so the preview follows the new enabled state.
    controller_->rebuildCameraTrack();
}

void TimelineModel::toolbarDelete(const QString& id) {
    if (!controller_) return;
    controller_->deleteSegment(id.toStdString());
    // Cleared so the toolbar stops naming a segment that no longer exists.
    if (ui_) ui_->setSelectedSegmentID(std::nullopt);
}

// --- Ruler and lanes ---

std::vector<timeline::RulerTick> TimelineModel::rulerTicks(double left, double right) const {
    return timeline::rulerTicks(duration(), pxPerSec(), left, right);
}

void TimelineModel::scrubAt(double x) {
    const double scale = pxPerSec();
    // The guard keeps x / scale from dividing by zero; x 150 at 50 points per second seeks to 3 s.
    if (controller_ && scale > 0) controller_->seek(x / scale);
}

void TimelineModel::markerTapped(double x, int count) {
    const std::optional<timeline::LaneMarker> marker = markers_.markerAt(x, pxPerSec());
    // Only click markers react; other marker kinds and empty ground do nothing.
    if (!marker || marker->kind != timeline::LaneMarker::Kind::click) return;
    // The time is captured by value, so a deferred callback acts on the marker found now even if
    // the markers change before it runs.
    const double t = marker->t;
    clicks_->click(
        count,
        [this, t] {
            // Re-checked when the callback runs, since the controller may be gone by then.
            if (controller_) controller_->seek(t);
        },
        [this, t] {
            if (controller_) controller_->toggleClickEffect(t);
        });
}

void TimelineModel::addSegmentAt(double x) {
    const double scale = pxPerSec();
    // Written as !(scale > 0) so a NaN scale is rejected too.
    if (!controller_ || !(scale > 0)) return;
    const std::optional<std::string> id = controller_->addSegment(x / scale);
    // The new segment is selected only when the controller returned an id.
    if (id && ui_) ui_->setSelectedSegmentID(*id);
}

double TimelineModel::wheelScrolled(double contentX, double viewWidth, QPointF angleDelta, QPointF pixelDelta) const {
    constexpr double kNotch = 120;  // angleDelta of one notch: 15 degrees in eighths
    // Takes whichever axis moved more, so a vertical turn scrolls sideways.
    const auto dominant = [](QPointF delta) {
        return std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    };
    // Touchpad pixel deltas are used as they are; a wheel's angle is scaled, so a 120 notch moves
    // 60 points and half a notch moves 30.
    const double points =
        pixelDelta.isNull() ? dominant(angleDelta) / kNotch * kWheelNotchPoints : dominant(pixelDelta);
    // The last position that still fills the view; 0 when the content is narrower than the view.
    const double last = std::max(0.0, contentWidth() - viewWidth);
    // A positive delta moves earlier: contentX 100 with one notch up gives 100 − 60 = 40, which is
    // then kept within 0 and round(last).
    return std::clamp(std::round(contentX - points), 0.0, std::round(last));
}

void TimelineModel::setHoverX(double x) {
    if (x == hoverX_) return;
    hoverX_ = x;
    emit hoverXChanged();
    refreshHoverTip();
}

void TimelineModel::refreshHoverTip() {
    std::optional<timeline::LaneMarker> marker;
    // A negative hoverX means the pointer is off the lane, so no marker is looked up.
    if (hoverX_ >= 0) marker = markers_.markerAt(hoverX_, pxPerSec());
    const QString tip = marker ? QString::fromStdString(markers_.tooltip(*marker)) : QString();
    // Without a marker the old x is kept, so hiding the tip changes only the text.
    const double tipX = marker ? marker->t * pxPerSec() : hoverTipX_;
    // Emits only on a real change, since scale and segment updates call this repeatedly.
    if (tip == hoverTip_ && tipX == hoverTipX_) return;
    hoverTip_ = tip;
    hoverTipX_ = tipX;
    emit hoverTipChanged();
}

}  // namespace tavix
