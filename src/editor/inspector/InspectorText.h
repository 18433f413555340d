// Value texts of the inspector's rows, formatted in C++ for the views: a number in a printf-style format
// ("%.2f", "%.0f°"), in the C locale, whatever the process locale is.
// Thread: any. QML reaches it as the singleton "InspectorText" of "Tavix.Editor":
//     text: InspectorText.number("%.2f", binding.value)
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace tavix {

class InspectorText : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The value (a number, or a Bool as 0 or 1) in the format; see text::formatNumber for what a format
    // may hold.
    Q_INVOKABLE static QString number(const QString& format, const QVariant& value);
};

}  // namespace tavix
