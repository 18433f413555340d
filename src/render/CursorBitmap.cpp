/*
 * Draws the cursor pictures with QPainter. makeCursorImage makes a transparent image sized from
 * points and scale. It paints the arrows through drawArrow or the round shapes through
 * drawCursorShape, both in points under a points-to-pixels transform. Shadowed steps go through
 * paintWithShadow, which composites a layer onto the image, so any painter on that image is ended
 * around it.
 */
#include "render/CursorBitmap.h"

#include "render/CursorShadow.h"

#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace tavix {
namespace {

// The arrow's outline in points, tip first.
const QPolygonF kArrowOutline(
    {{1.6, 1.6}, {1.6, 20.4}, {6.2, 16.1}, {9.3, 23.6}, {12.4, 22.3}, {9.4, 15.0}, {15.6, 15.0}});

// The shadows, in bitmap pixels.
constexpr DropShadow kArrowShadow{1.0, 2.2, 0.42};
constexpr DropShadow kShapeShadow{1.0, 2.6, 0.5};

QColor gray(double level, double alpha) { return QColor::fromRgbF(level, level, level, alpha); }

QPen pen(QColor colour, double widthPoints, Qt::PenCapStyle cap = Qt::FlatCap) {
    return QPen(QBrush(colour), widthPoints, Qt::SolidLine, cap, Qt::RoundJoin);
}

QPainterPath circle(QPointF centre, double radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// Only the fill carries the shadow; the outline is stroked afterwards on top, unshadowed: white on
// the dark arrow, black on the light one.
void drawArrow(QImage& image, const QTransform& transform, bool dark) {
    QPainterPath outline;
    outline.addPolygon(kArrowOutline);
    outline.closeSubpath();
    outline.setFillRule(Qt::WindingFill);
    paintWithShadow(image, transform, kArrowShadow,
                    [&](QPainter& p) { p.fillPath(outline, gray(dark ? 0.11 : 1.0, 1.0)); });
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(transform);
    painter.strokePath(outline, dark ? pen(gray(1.0, 0.95), 1.4) : pen(gray(0.0, 0.92), 1.3));
}

}  // namespace

CursorCanvas cursorCanvas(CursorStyle style) {
    switch (style) {
        case CursorStyle::arrow:
        case CursorStyle::arrowDark:
            return {{20, 28}, {1.6f, 1.68f}};
        case CursorStyle::dot:
        case CursorStyle::ring:
        case CursorStyle::crosshair:
            // The round shapes, and any value not listed, reach the 26 x 26 canvas with its centre
            // as hot spot.
            break;
    }
    return {{26, 26}, {13, 13}};
}

std::optional<QImage> makeCursorImage(CursorStyle style, double widthPoints, double heightPoints, double scale) {
    // 20 x 28 points at kCursorBitmapScale 4 gives 80 x 112 pixels.
    const int widthPx = static_cast<int>(std::lround(widthPoints * scale));
    const int heightPx = static_cast<int>(std::lround(heightPoints * scale));
    if (widthPx <= 0 || heightPx <= 0) return std::nullopt;
    QImage image(widthPx, heightPx, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) return std::nullopt;
    // A new QImage's pixels are uninitialised, so the image is cleared to transparent first.
    image.fill(Qt::transparent);
    const QTransform pointsToPixels = QTransform::fromScale(scale, scale);  // origin top-left, y down
    if (style == CursorStyle::arrow || style == CursorStyle::arrowDark) {
        drawArrow(image, pointsToPixels, style == CursorStyle::arrowDark);
    } else {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(pointsToPixels);
        drawCursorShape(style, painter, widthPoints, heightPoints);
    }
    return image;
}

void drawCursorShape(CursorStyle style, QPainter& painter, double widthPoints, double heightPoints) {
    const QPointF c(widthPoints / 2, heightPoints / 2);
    // Radii scale with half the shorter side: r = 13 on the 26 x 26 canvas.
    const double r = std::min(widthPoints, heightPoints) / 2;
    // Shadowed steps go through a layer of the painter's image with the painter's transform.
    QImage* image = dynamic_cast<QImage*>(painter.device());
    const QTransform transform = painter.transform();
    // Without a QImage device, image is null: the shadow is skipped and the step paints straight
    // through `painter`.
    const auto withShadow = [&](const DropShadow& shadow, const std::function<void(QPainter&)>& paint) {
        if (!image) return paint(painter);
        // Qt allows one active painter per device, so this one ends while the layer is drawn;
        // begin resets its state, so the render hint and transform are set again.
        painter.end();  // the layer is composited onto the image directly
        paintWithShadow(*image, transform, shadow, paint);
        painter.begin(image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(transform);
    };
    switch (style) {
        case CursorStyle::arrow:
        case CursorStyle::arrowDark:
            return;
        case CursorStyle::dot:
            // The dot is a faint halo disc, then a shadowed opaque core, then a thin dark rim on
            // the core; r = 13 gives radii 11.96 and 5.98.
            painter.fillPath(circle(c, 0.92 * r), gray(1.0, 0.18));
            withShadow(kShapeShadow, [&](QPainter& p) { p.fillPath(circle(c, 0.46 * r), gray(1.0, 0.97)); });
            painter.strokePath(circle(c, 0.46 * r), pen(gray(0.0, 0.35), 1.0));
            return;
        case CursorStyle::ring:
            withShadow(kShapeShadow,
                       [&](QPainter& p) { p.strokePath(circle(c, 0.66 * r), pen(gray(1.0, 0.97), 2.6)); });
            painter.strokePath(circle(c, 0.66 * r + 1.6), pen(gray(0.0, 0.42), 1.0));
            return;
        case CursorStyle::crosshair: {
            QPainterPath arms;
            for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                // Each arm runs inward from 0.86 r to 0.22 r, leaving the centre open: from 11.18
                // to 2.86 points for r = 13.
                arms.moveTo(c + QPointF(dx, dy) * 0.86 * r);
                arms.lineTo(c + QPointF(dx, dy) * 0.22 * r);
            }
            // The wider dark stroke under the narrower white one leaves a 0.9-point dark border on
            // each side.
            painter.strokePath(arms, pen(gray(0.0, 0.5), 3.4, Qt::RoundCap));
            painter.strokePath(arms, pen(gray(1.0, 0.97), 1.6, Qt::RoundCap));
            painter.fillPath(circle(c, 1.5), gray(1.0, 0.97));
            return;
        }
    }
}

}  // namespace tavix
