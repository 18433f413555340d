// The ease tiles' C++ half: the transition curves in their order with caption and description, a curve's
// eased progress, and the curve as a polyline in a plot area. A tile's plot is its card less 7 pt left and
// right and 6 pt top and bottom (a 72 x 48 card: 58 x 36); value 0 lies at 91 % of the plot's height from
// the top and value 1 at 9 %, so the springy curve's overshoot stays inside.
//
// Thread: any. QML reaches it as the singleton "EaseCurves" of "Tavix.Editor":
//     PathPolyline { path: EaseCurves.points(tile.ease, plot.width, plot.height) }
#pragma once

#include "model/effects/CameraEaseBlurb.h"

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <vector>

namespace tavix {

class EaseCurves : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList eases READ eases CONSTANT)  // {raw, blurb} per curve, in declaration order
    Q_PROPERTY(double cardInsetX READ cardInsetX CONSTANT)
    Q_PROPERTY(double cardInsetY READ cardInsetY CONSTANT)
    Q_PROPERTY(double squareSize READ squareSize CONSTANT)

public:
    static constexpr int kPointCount = 49;
    static constexpr double kCardInsetX = 7;
    static constexpr double kCardInsetY = 6;
    static constexpr double kSquareSize = 7;

    using QObject::QObject;

    static QVariantList eases();
    static double cardInsetX() { return kCardInsetX; }
    static double cardInsetY() { return kCardInsetY; }
    static double squareSize() { return kSquareSize; }
    // The plot area of a card of the given size.
    static QSizeF plotSize(QSizeF card) { return {card.width() - 2 * kCardInsetX, card.height() - 2 * kCardInsetY}; }
    // How far the square moves from value 0 to value 1 in a plot of this width.
    static double squareTravel(double plotWidth) { return plotWidth - kSquareSize; }
    // The curve of `ease` as kPointCount points in a w x h area, origin top-left, y down.
    static std::vector<QPointF> curvePoints(CameraEase ease, double width, double height);

    // The same for a curve named by its raw value (an unknown one: the smooth curve, logged).
    Q_INVOKABLE static QVariantList points(const QString& ease, double width, double height);
    // Eased progress at the time fraction t (clamped to 0...1); can pass 1 briefly for the springy curve.
    Q_INVOKABLE static double value(const QString& ease, double t);
    Q_INVOKABLE static QString blurb(const QString& ease);
};

}  // namespace tavix
