// The badge that labels every button of the transport bar: its label's length in user-perceived characters
// decides whether the badge gets extra room at its sides.
// Thread: any.
#pragma once

#include <QString>

namespace tavix {

// The badge's least width and height, in points; a longer label widens it.
inline constexpr double kKeycapMinimumSide = 26;
// Extra room left and right of a label longer than kKeycapShortLabel characters, in points.
inline constexpr double kKeycapLongLabelPadding = 4;
inline constexpr int kKeycapShortLabel = 2;

// User-perceived characters (grapheme clusters): "🗑️" and "é" written as e + accent count once.
int graphemeCount(const QString& text);

// kKeycapLongLabelPadding for a label of more than kKeycapShortLabel characters, else 0.
double keycapSidePadding(const QString& label);

}  // namespace tavix
