#include "editor/inspector/InspectorText.h"

#include "base/text/TextFormat.h"

namespace tavix {

QString InspectorText::number(const QString& format, const QVariant& value) {
    return QString::fromStdString(text::formatNumber(format.toStdString(), value.toDouble()));
}

}  // namespace tavix
