// The geometry and timing of SweepShine's band of light, which sweeps once across a view each time the
// pointer enters it: a soft vertical band, slanted and stretched to cover the full height, whose leading
// edge travels from 0.6 widths before the view to 1.25 widths into it along a curve that is fast at both
// ends and slow through the middle.
// Thread: any for the C++ accessors; QML reads them through the singleton `SweepShineLook` of "Tavix.Look".
#pragma once

#include "editor/look/Motion.h"

#include <QObject>

namespace tavix::look {

class SweepShineLook : public QObject {
    Q_OBJECT
    Q_PROPERTY(double startPos READ startPos CONSTANT)
    Q_PROPERTY(double endPos READ endPos CONSTANT)
    Q_PROPERTY(double angleRadians READ angleRadians CONSTANT)
    Q_PROPERTY(double stretch READ stretch CONSTANT)
    Q_PROPERTY(tavix::look::MotionToken* travel READ travel CONSTANT)

public:
    static constexpr double kStartPos = -0.6;          // leading edge at entry, in view widths
    static constexpr double kEndPos = 1.25;            // leading edge at the end: the band is past the view
    static constexpr double kAngleDegrees = 16;        // clockwise slant of the band
    static constexpr double kStretch = 2.2;            // vertical scale that keeps the slanted band full-height
    static constexpr double kMinBandWidth = 40;        // points; narrow views still get a visible band
    static constexpr double kBandWidthFraction = 0.4;  // of the view's width
    static constexpr int kTravelMs = 900;

    explicit SweepShineLook(QObject* parent = nullptr);

    static double startPos() { return kStartPos; }
    static double endPos() { return kEndPos; }
    static double angleRadians();
    static double stretch() { return kStretch; }
    MotionToken* travel() const { return travel_; }

    // max(40, 0.4 × width) points: 40 on a 60-pt view, 80 on a 200-pt one.
    Q_INVOKABLE static double bandWidth(double viewWidth);
    // The cubic timing curve through (0, 0.62) and (1, 0.38) that the leading edge follows.
    static QEasingCurve travelCurve();

private:
    MotionToken* travel_;
};

}  // namespace tavix::look
