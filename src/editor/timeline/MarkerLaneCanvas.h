// The marker lane's drawing over its stretch of the content (ContentCanvas): a circle per recorded click
// (amber and 8 pt while an enabled segment holds it, grey and 5 pt otherwise, each with a dark ring that
// keeps neighbours apart) and above them a tick per zoom mark (sky for zoom-in, grey for zoom-out), only
// those in the stretch. It also draws again when the recording or its segments change.
// Thread: main thread (painting: the scene graph's). Does not own the model.
#pragma once

#include "editor/timeline/ContentCanvas.h"

#include <QColor>

namespace tavix {

class MarkerLaneCanvas : public ContentCanvas {
    Q_OBJECT
    // The timeline's colours: linked clicks, zoom-in marks, and the ring around each click.
    Q_PROPERTY(QColor amber MEMBER amber_ NOTIFY looksChanged)
    Q_PROPERTY(QColor sky MEMBER sky_ NOTIFY looksChanged)
    Q_PROPERTY(QColor ring MEMBER ring_ NOTIFY looksChanged)

public:
    static constexpr double kRingWidth = 1.5;
    // Marks leave this much of the lane's height free (half above, half below).
    static constexpr double kMarkInset = 8;

    explicit MarkerLaneCanvas(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

signals:
    void looksChanged();

protected:
    void follow(TimelineModel& model) override;

private:
    QColor amber_;
    QColor sky_;
    QColor ring_;
};

}  // namespace tavix
