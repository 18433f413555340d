/*
 * Builds the three animation tokens from fixed durations and curves. The spring token takes both
 * its duration and its curve from the same settle time of kSpring, so the curve reaches its end
 * exactly when the animation does. The tokens are children of this object and are destroyed with
 * it.
 */
#include "editor/look/Motion.h"

#include <QPointF>
#include <cmath>

namespace tavix::look {
namespace {

// Time after which the spring's swing stays within the tolerance; springMs and springProgress both
// use it.
double springSettleSeconds() { return Motion::kSpring.settleSeconds(Motion::kSpringSettleTolerance); }

// QEasingCurve takes a plain function for a custom curve, so the spring's constants are fixed here.
qreal springProgress(qreal progress) {
    // Function-local statics, computed once on the first call. Dividing by the position at the
    // settle time makes progress 1 map to exactly 1.
    static const double settle = springSettleSeconds();
    static const double end = Motion::kSpring.position(settle);
    // At or past the end the curve reports exactly 1 instead of evaluating the spring further.
    if (progress >= 1) return 1;
    return Motion::kSpring.position(progress * settle) / end;
}

}  // namespace

MotionToken::MotionToken(int durationMs, QEasingCurve easing, QObject* parent)
    : QObject(parent), durationMs_(durationMs), easing_(std::move(easing)) {}

Motion::Motion(QObject* parent)
    : QObject(parent),
      hover_(new MotionToken(kHoverMs, easeOut(), this)),
      spring_(new MotionToken(springMs(), springCurve(), this)),
      quick_(new MotionToken(kQuickMs, easeOut(), this)) {}

QEasingCurve Motion::easeOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

QEasingCurve Motion::springCurve() {
    QEasingCurve curve;
    curve.setCustomType(springProgress);
    return curve;
}

// Rounded to the nearest millisecond. The curve works on normalised progress, so this rounding
// stretches the animation slightly but does not change its shape.
int Motion::springMs() { return int(std::lround(springSettleSeconds() * 1000)); }

}  // namespace tavix::look
