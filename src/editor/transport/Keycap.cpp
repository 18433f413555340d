/*
 * Counts grapheme boundaries with QTextBoundaryFinder and turns that count into the badge's side
 * padding.
 */
#include "editor/transport/Keycap.h"

#include <QTextBoundaryFinder>

namespace tavix {

int graphemeCount(const QString& text) {
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (boundaries.toNextBoundary() != -1) ++count;
    return count;
}

double keycapSidePadding(const QString& label) {
    // A label of three or more characters gets 4 points on each side.
    return graphemeCount(label) > kKeycapShortLabel ? kKeycapLongLabelPadding : 0;
}

}  // namespace tavix
