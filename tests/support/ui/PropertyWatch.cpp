/*
 * Connects the property's notify signal to record() by meta-object index, so any notifying
 * property named at run time can be watched and each notification appends the value read at that
 * moment.
 */
#include "support/ui/PropertyWatch.h"

#include <QMetaProperty>
#include <gtest/gtest.h>

namespace tavix::testing {

PropertyWatch::PropertyWatch(QObject* object, const char* name) : object_(object), name_(name) {
    const QMetaObject* type = object ? object->metaObject() : nullptr;
    const int index = type ? type->indexOfProperty(name) : -1;
    // A null object or a property without a notify signal fails the test and leaves the watch
    // unconnected, so values() stays empty.
    if (index < 0 || !type->property(index).hasNotifySignal()) {
        ADD_FAILURE() << "no notifying property \"" << name << "\" to watch";
        return;
    }
    const int slot = metaObject()->indexOfSlot("record()");
    QMetaObject::connect(object, type->property(index).notifySignalIndex(), this, slot);
}

void PropertyWatch::record() { values_.append(object_->property(name_.constData())); }

}  // namespace tavix::testing
