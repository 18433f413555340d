// The interface's animation tokens: `hover` (ease-out, 0.16 s) for pointer feedback, `spring` (response
// 0.34 s, damping fraction 0.86) for layout changes such as opening an inspector category, and `quick`
// (ease-out, 0.12 s) for the value text of slider rows. Each is a duration and an easing curve, the two
// things a Qt Quick animation takes:
//     NumberAnimation { duration: Look.Motion.hover.duration; easing: Look.Motion.hover.easing }
// Thread: any for the C++ accessors; QML reads the tokens through the singleton `Motion` of "Tavix.Look".
#pragma once

#include "editor/look/DampedSpring.h"

#include <QEasingCurve>
#include <QObject>

namespace tavix::look {

// One animation: how long it lasts and how it eases. Values never change.
class MotionToken : public QObject {
    Q_OBJECT
    Q_PROPERTY(int duration READ durationMs CONSTANT)  // milliseconds, as Qt Quick animations count
    Q_PROPERTY(QEasingCurve easing READ easing CONSTANT)

public:
    MotionToken(int durationMs, QEasingCurve easing, QObject* parent);
    int durationMs() const { return durationMs_; }
    QEasingCurve easing() const { return easing_; }

private:
    int durationMs_;
    QEasingCurve easing_;
};

class Motion : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavix::look::MotionToken* hover READ hover CONSTANT)
    Q_PROPERTY(tavix::look::MotionToken* spring READ spring CONSTANT)
    Q_PROPERTY(tavix::look::MotionToken* quick READ quick CONSTANT)

public:
    static constexpr int kHoverMs = 160;
    static constexpr int kQuickMs = 120;
    static constexpr DampedSpring kSpring{0.34, 0.86};
    // The spring animation ends where its swing stays within this much of the distance: a tenth of a point
    // on a 100-pt move, too little to see, so the jump to the exact end is invisible.
    static constexpr double kSpringSettleTolerance = 0.001;

    explicit Motion(QObject* parent = nullptr);

    MotionToken* hover() const { return hover_; }
    MotionToken* spring() const { return spring_; }
    MotionToken* quick() const { return quick_; }

    // The cubic Bézier ease-out through (0, 0), (0.58, 1): fast start, gentle end.
    static QEasingCurve easeOut();
    // kSpring over springMs(), scaled so that the curve ends exactly at 1 (it overshoots by about 0.5 %).
    static QEasingCurve springCurve();
    static int springMs();

private:
    MotionToken* hover_;
    MotionToken* spring_;
    MotionToken* quick_;
};

}  // namespace tavix::look
