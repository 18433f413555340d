#include "app/recorder/MiddleElision.h"

#include <QTextLayout>
#include <QTextOption>

namespace tavix::app {
namespace {

constexpr char32_t kEllipsis = U'…';

// `characters` with `removed` code points left out of the middle and an ellipsis in their place.
QString withMiddleRemoved(const QList<uint>& characters, qsizetype removed) {
    const qsizetype kept = characters.size() - removed;
    const qsizetype head = kept / 2;
    QList<uint> shortened = characters.first(head);
    shortened.append(kEllipsis);
    shortened.append(characters.last(kept - head));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(shortened.constData()), shortened.size());
}

}  // namespace

int wrappedLineCount(const QString& text, const QFont& font, double width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

QString elideMiddleToLines(const QString& text, const QFont& font, double width, int maxLines) {
    if (wrappedLineCount(text, font, width) <= maxLines) return text;
    // Code points, so that no character is cut in half; the fewest removed that fit is found by halving.
    const QList<uint> characters = text.toUcs4();
    qsizetype fits = characters.size();  // all removed: the ellipsis alone
    qsizetype tooFew = 0;
    while (fits - tooFew > 1) {
        const qsizetype removed = (tooFew + fits) / 2;
        if (wrappedLineCount(withMiddleRemoved(characters, removed), font, width) <= maxLines)
            fits = removed;
        else
            tooFew = removed;
    }
    return withMiddleRemoved(characters, fits);
}

}  // namespace tavix::app
