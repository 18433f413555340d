/*
 * Exposes the camera ease curves to QML: the list of raw names with their blurbs, a curve sampled
 * into a plot-sized polyline, and a curve's eased value. The QML-facing methods take raw strings
 * and resolve them through easeNamed. An unknown name is logged and replaced by the smooth curve,
 * so a tile still draws something.
 */
#include "editor/motion/EaseCurves.h"

#include "base/log/Log.h"
#include "model/effects/CameraEaseCurve.h"

namespace tavix {
namespace {

// A string_view need not end in a null byte, so the length is passed explicitly.
QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The eased range maps onto the plot between these fractions of its height, from the bottom.
constexpr double kBottomMargin = 0.09;
// 0.09 + 0.82 = 0.91: value 0 sits 9 % above the bottom and value 1 sits 9 % below the top,
// leaving room for overshoot.
constexpr double kRange = 0.82;

CameraEase easeNamed(const QString& raw) {
    if (std::optional<CameraEase> ease = cameraEaseFromRaw(raw.toStdString())) return *ease;
    TAVIX_LOG("interface", error, "unknown transition curve \"%s\": the smooth one is drawn",
              raw.toStdString().c_str());
    return CameraEase::smooth;
}

}  // namespace

QVariantList EaseCurves::eases() {
    QVariantList list;
    for (CameraEase ease : kAllCameraEases)
        list.append(QVariantMap{{"raw", qText(rawValue(ease))}, {"blurb", qText(tavix::blurb(ease))}});
    return list;
}

std::vector<QPointF> EaseCurves::curvePoints(CameraEase ease, double width, double height) {
    std::vector<QPointF> points;
    points.reserve(kPointCount);
    for (int i = 0; i < kPointCount; ++i) {
        // Samples are evenly spaced and include both ends: with 49 points, s runs 0, 1/48, …, 1.
        // kPointCount must stay at least 2 to avoid dividing by zero.
        const double s = double(i) / (kPointCount - 1);
        const double v = tavix::value(ease, s);
        // The y axis points down. In a 58 × 36 plot, v = 0 gives y = 36 × 0.91 = 32.76, and v = 1
        // gives y = 36 × 0.09 = 3.24.
        points.emplace_back(width * s, height * (1 - (kBottomMargin + kRange * v)));
    }
    return points;
}

QVariantList EaseCurves::points(const QString& ease, double width, double height) {
    QVariantList list;
    // Each point is wrapped in a QVariant so that QML's PathPolyline can read the list.
    for (const QPointF& point : curvePoints(easeNamed(ease), width, height)) list.append(point);
    return list;
}

double EaseCurves::value(const QString& ease, double t) { return tavix::value(easeNamed(ease), t); }

QString EaseCurves::blurb(const QString& ease) { return qText(tavix::blurb(easeNamed(ease))); }

}  // namespace tavix
