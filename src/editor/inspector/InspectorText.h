// Texts of the inspector's rows, made in C++ for the views: a number in a printf-style format ("%.2f",
// "%.0f°"), in the C locale, whatever the process locale is; and a fixed note whose emphasis is marked.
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
    // A note's text whose "**" pairs mark what is emphasised, as Qt's styled text: the marked parts bold, the
    // marks gone, every other character shown as it is (markup characters escaped). A "**" without its pair
    // stays as it is.
    Q_INVOKABLE static QString emphasised(const QString& marked);
};

}  // namespace tavix
