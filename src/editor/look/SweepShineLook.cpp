/*
 * Serves the shine's constants as QML properties and builds the travel token from kTravelMs and
 * the timing curve. This object owns the token.
 */
#include "editor/look/SweepShineLook.h"

#include <QPointF>
#include <algorithm>
#include <numbers>

namespace tavix::look {

SweepShineLook::SweepShineLook(QObject* parent)
    : QObject(parent), travel_(new MotionToken(kTravelMs, travelCurve(), this)) {}

// 16 degrees is about 0.279 radians.
double SweepShineLook::angleRadians() { return kAngleDegrees * std::numbers::pi / 180; }

double SweepShineLook::bandWidth(double viewWidth) { return std::max(kMinBandWidth, kBandWidthFraction * viewWidth); }

QEasingCurve SweepShineLook::travelCurve() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // Control points at heights 0.62 and 0.38 make the curve steep at both ends and flat through
    // the middle.
    curve.addCubicBezierSegment(QPointF(0, 0.62), QPointF(1.0, 0.38), QPointF(1, 1));
    return curve;
}

}  // namespace tavix::look
