// What the selected-segment card shows and does. It reads a fresh copy of the segment that the interface
// state's selection names from the controller whenever the timeline or the selection changes, and is
// `present` only while that segment exists (an undo that removed it hides the card; the selection stays).
// Every write goes to the controller by the copy's id (a segment gone meanwhile: nothing changes, no undo
// step): the sliders through SegmentBinding (updateSegment, one undo step per drag; finishDrag rebuilds the
// camera path once, at the end), the follow switch (set, rebuild) and the focus button (the smoothed cursor
// at the playhead; set, rebuild; nothing without a recording). No write changes the segment's `isManual`.
//
// Thread: main thread. QML makes it as "SegmentCardModel" of "Tavix.Editor" and sets `page`. Does not own
// the page.
#pragma once

#include "model/effects/ZoomSegment.h"

#include "editor/EditorPageModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

namespace tavix {

class PreviewController;

class SegmentCardModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavix::EditorPageModel* page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(bool present READ present NOTIFY segmentChanged)
    Q_PROPERTY(QString segmentId READ segmentId NOTIFY segmentChanged)
    Q_PROPERTY(QString badge READ badge NOTIFY segmentChanged)          // "手动" or "自动"
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY segmentChanged)  // "1.50s → 5.25s（3.75s）"
    Q_PROPERTY(bool tooShort READ tooShort NOTIFY segmentChanged)
    Q_PROPERTY(QString tooShortText READ tooShortText NOTIFY segmentChanged)
    Q_PROPERTY(bool followCursor READ followCursor NOTIFY segmentChanged)
    Q_PROPERTY(QString focusText READ focusText NOTIFY segmentChanged)  // "(0.250, 0.500)"

public:
    // The focus button's cursor smoothing and window (seconds) at the playhead.
    static constexpr double kFocusSmoothing = 0.7;
    static constexpr double kFocusWindow = 0.12;

    using QObject::QObject;

    EditorPageModel* page() const { return page_; }
    void setPage(EditorPageModel* page);

    // The copy shown; none while no existing segment is selected.
    const std::optional<ZoomSegment>& segment() const { return segment_; }
    bool present() const { return segment_.has_value(); }
    QString segmentId() const;
    QString badge() const;
    QString rangeText() const;
    bool tooShort() const;
    QString tooShortText() const;
    bool followCursor() const { return segment_ && segment_->followCursor; }
    QString focusText() const;

    // A slider's drag ended (released or cancelled): rebuild the camera path once.
    Q_INVOKABLE void finishDrag();
    Q_INVOKABLE void setFollowCursor(bool on);
    Q_INVOKABLE void focusAtPlayhead();

    PreviewController* controller() const;

signals:
    void pageChanged();
    void segmentChanged();

private:
    void rewire();
    void refresh();

    QPointer<EditorPageModel> page_;
    std::optional<ZoomSegment> segment_;
    QList<QMetaObject::Connection> connections_;
};

}  // namespace tavix
