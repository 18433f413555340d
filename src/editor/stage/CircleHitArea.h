// A round hit area for an item (its containmentMask): a disc `diameter` points across, centred in the
// item, so the item takes the pointer only inside it.
// Thread: main thread.
#pragma once

#include <QObject>
#include <QPointF>

namespace tavix {

class CircleHitArea : public QObject {
    Q_OBJECT
    Q_PROPERTY(double diameter READ diameter WRITE setDiameter NOTIFY diameterChanged)

public:
    using QObject::QObject;

    double diameter() const { return diameter_; }
    void setDiameter(double diameter);

    // Whether a point in the item's coordinates (the item `diameter` square) lies on the disc.
    Q_INVOKABLE bool contains(const QPointF& point) const;

signals:
    void diameterChanged();

private:
    double diameter_ = 0;
};

}  // namespace tavix
