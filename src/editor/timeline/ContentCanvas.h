// A canvas over a stretch of the timeline's scrollable content, for drawings whose cost must not grow with
// the recording's length (the ruler, the marker lane). QML places it in the content at the scroll position,
// as wide as the view (x = content x of its left edge), and it draws only what falls there. It draws again
// when it moves or resizes and when the model's scale changes; a subclass adds what else it follows.
// Thread: main thread (painting: the scene graph's, as QQuickPaintedItem does). Does not own the model.
#pragma once

#include "editor/timeline/TimelineModel.h"

#include <QPointer>
#include <QQuickPaintedItem>

namespace tavix {

class ContentCanvas : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(tavix::TimelineModel* model READ model WRITE setModel NOTIFY modelChanged)

public:
    explicit ContentCanvas(QQuickItem* parent = nullptr);

    TimelineModel* model() const { return model_; }
    void setModel(TimelineModel* model);

signals:
    void modelChanged();

protected:
    // Called with each new model, after the canvas follows its scale: connect what else to draw again on.
    virtual void follow(TimelineModel&) {}
    void redraw() { update(); }

private:
    QPointer<TimelineModel> model_;
};

}  // namespace tavix
