// Records every value a property of a QML object takes, through its notify signal: how often an animation
// started, which positions a view went through. Values are read on each notification, in order.
// Thread: main thread. The watched object must outlive the watch.
#pragma once

#include <QList>
#include <QObject>
#include <QVariant>

namespace tavix::testing {

class PropertyWatch : public QObject {
    Q_OBJECT

public:
    // Fails the test when `object` has no property `name` or it does not notify.
    PropertyWatch(QObject* object, const char* name);

    const QList<QVariant>& values() const { return values_; }
    // How many notifications carried `value`.
    qsizetype count(const QVariant& value) const { return values_.count(value); }

private slots:
    void record();

private:
    QObject* object_;
    QByteArray name_;
    QList<QVariant> values_;
};

}  // namespace tavix::testing
