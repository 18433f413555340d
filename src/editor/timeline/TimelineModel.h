// What the timeline decides, for TimelineView.qml: its scale and content width, where the playhead and the
// video clip stand, the toolbar's texts and actions (selected segment, enable/disable, delete, the three
// zoom steps), the ruler's scrub, the marker lane's clicks (single: seek; double: the click's zoom effect on
// or off) and tooltips, and the zoom lane's click, which adds a segment there and selects it. The view keeps
// no model data: everything is read from the controller and the interface state and every edit goes to them.
//
// Units: times in seconds; x in content points (t × pxPerSec from time 0).
// Thread: main thread. Does not own the controller or the interface state, which must outlive it.
#pragma once

#include "editor/EditorUIState.h"
#include "editor/timeline/ClickResolver.h"
#include "editor/timeline/MarkerLane.h"
#include "editor/timeline/RulerTicks.h"
#include "render/controller/PreviewController.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavix {

class TimelineModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavix::PreviewController* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(tavix::EditorUIState* ui READ ui WRITE setUi NOTIFY uiChanged)
    Q_PROPERTY(double headWidth READ headWidth WRITE setHeadWidth NOTIFY headWidthChanged)
    Q_PROPERTY(double pxPerSec READ pxPerSec NOTIFY scaleChanged)
    Q_PROPERTY(double contentWidth READ contentWidth NOTIFY scaleChanged)
    Q_PROPERTY(double clipWidth READ clipWidth NOTIFY scaleChanged)
    Q_PROPERTY(double playheadX READ playheadX NOTIFY playheadXChanged)
    Q_PROPERTY(bool hasSelectedSegment READ hasSelectedSegment NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedSegmentID READ selectedSegmentID NOTIFY selectionChanged)
    Q_PROPERTY(QString selectionInfo READ selectionInfo NOTIFY selectionChanged)
    Q_PROPERTY(QString toggleTitle READ toggleTitle NOTIFY selectionChanged)
    Q_PROPERTY(double hoverX READ hoverX WRITE setHoverX NOTIFY hoverXChanged)
    Q_PROPERTY(QString hoverTip READ hoverTip NOTIFY hoverTipChanged)
    Q_PROPERTY(double hoverTipX READ hoverTipX NOTIFY hoverTipChanged)

public:
    // What the model runs on: the program's own when left empty (Qt timers, the platform's double-click
    // interval).
    struct Services {
        std::function<std::unique_ptr<OneShotTimer>()> makeTimer;
        std::optional<double> doubleClickInterval;  // seconds
    };

    // How far one notch of a mouse wheel scrolls, in points.
    static constexpr double kWheelNotchPoints = 60;

    explicit TimelineModel(QObject* parent = nullptr);
    explicit TimelineModel(Services services, QObject* parent = nullptr);
    ~TimelineModel() override;

    PreviewController* controller() const { return controller_; }
    void setController(PreviewController* controller);
    EditorUIState* ui() const { return ui_; }
    void setUi(EditorUIState* ui);
    // The lane heads' width, which "▭" leaves out of the width it fits the recording into.
    double headWidth() const { return headWidth_; }
    void setHeadWidth(double width);

    // The scale, points per second (the interface state's; its initial value without one).
    double pxPerSec() const;
    double duration() const;
    double contentWidth() const;
    // The video clip: the recording's length at the scale.
    double clipWidth() const;
    double playheadX() const;

    // --- Toolbar ---
    // The selection names a segment of the timeline.
    bool hasSelectedSegment() const { return selectedSegment().has_value(); }
    QString selectedSegmentID() const;
    // "4.50s · 2.0×": the selected segment's length and zoom level; "" without one.
    QString selectionInfo() const;
    // "停用" while the selected segment is enabled, "启用" while it is not.
    QString toggleTitle() const;
    // Flips the segment on or off and rebuilds the camera path; the selection stays.
    Q_INVOKABLE void toolbarToggle(const QString& id);
    // Deletes the segment and clears the selection.
    Q_INVOKABLE void toolbarDelete(const QString& id);
    Q_INVOKABLE void zoomOut();
    Q_INVOKABLE void zoomToFit();
    Q_INVOKABLE void zoomIn();

    // --- Ruler and lanes ---
    // The ticks to draw between content x `left` and `right`.
    std::vector<timeline::RulerTick> rulerTicks(double left, double right) const;
    const timeline::MarkerLane& markerLane() const { return markers_; }
    // A press or move on the ruler: the playhead goes to the time at x (the controller clamps it to the
    // recording).
    Q_INVOKABLE void scrubAt(double x);
    // A click on the marker lane with its place in a run of clicks (1, 2, ...): on a click marker, a single
    // click seeks to its time once the double-click interval has passed, a double click turns the zoom
    // effect around it on or off instead. Marks and empty ground take no clicks.
    Q_INVOKABLE void markerTapped(double x, int count);
    // A click on the zoom lane's ground: a new segment at the time at x, selected; nothing when there is no
    // room there (or no recording).
    Q_INVOKABLE void addSegmentAt(double x);

    // The scroll position after a wheel or touchpad turn over the lanes: the timeline only scrolls sideways,
    // so a vertical turn scrolls it too (down and towards the user go later in time). Touchpads give points
    // (`pixelDelta`); a wheel notch (`angleDelta` 120) moves kWheelNotchPoints. Kept between 0 and the last
    // position that still fills the view, in whole points.
    Q_INVOKABLE double wheelScrolled(double contentX, double viewWidth, QPointF angleDelta, QPointF pixelDelta) const;

    // The pointer over the marker lane at content x (negative: not over it), and the tooltip of the marker
    // under it ("" for none) with that marker's x.
    double hoverX() const { return hoverX_; }
    void setHoverX(double x);
    QString hoverTip() const { return hoverTip_; }
    double hoverTipX() const { return hoverTipX_; }

signals:
    void controllerChanged();
    void uiChanged();
    void headWidthChanged();
    // The scale or the recording's length: content width, clip, ticks and marker positions.
    void scaleChanged();
    void playheadXChanged();
    void selectionChanged();
    // The recording or its segments: the markers and their looks.
    void lanesChanged();
    void hoverXChanged();
    void hoverTipChanged();

private:
    std::optional<ZoomSegment> selectedSegment() const;
    void onRecordingChanged();
    void onSegmentsChanged();
    void onScaleChanged();
    void refreshHoverTip();

    Services services_;
    QPointer<PreviewController> controller_;
    QPointer<EditorUIState> ui_;
    double headWidth_;
    timeline::MarkerLane markers_;
    std::unique_ptr<timeline::ClickResolver> clicks_;
    double hoverX_ = -1;
    QString hoverTip_;
    double hoverTipX_ = 0;
};

}  // namespace tavix
