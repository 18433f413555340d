/*
 * Two static text helpers for the inspector: number turns the QVariant into a double and formats
 * it with text::formatNumber, and emphasised turns "**" pairs into HTML-escaped text with bold
 * runs.
 */
#include "editor/inspector/InspectorText.h"

#include "base/text/TextFormat.h"

namespace tavix {

QString InspectorText::number(const QString& format, const QVariant& value) {
    return QString::fromStdString(text::formatNumber(format.toStdString(), value.toDouble()));
}

QString InspectorText::emphasised(const QString& marked) {
    static const QString kMark = QStringLiteral("**");
    QString styled;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = marked.indexOf(kMark, from);
        // A closing mark is searched only after a found opening one; a missing pair ends the loop
        // and the rest, lone marks included, is escaped as is: "a **b** c**" gives "a <b>b</b>
        // c**".
        const qsizetype close = open < 0 ? -1 : marked.indexOf(kMark, open + kMark.size());
        if (close < 0) break;
        styled += marked.mid(from, open - from).toHtmlEscaped();
        styled += "<b>" + marked.mid(open + kMark.size(), close - open - kMark.size()).toHtmlEscaped() + "</b>";
        from = close + kMark.size();
    }
    return styled + marked.mid(from).toHtmlEscaped();
}

}  // namespace tavix
