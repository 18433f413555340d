// The cursor pictures, one per CursorStyle, drawn with QPainter at several pixels per point into
// premultiplied RGBA: two arrows (light and dark) and three round shapes (dot, ring, crosshair).
// Sizes and hot spots are in points; the hot spot is the point of the picture that sits on the cursor
// position. Thread: any; pure image work.
#pragma once

#include "model/Geometry.h"
#include "model/settings/CursorSettings.h"

#include <QImage>
#include <QPainter>

#include <optional>

namespace tavix {

struct CursorCanvas {
    Float2 sizePoints;     // 20 x 28 for the arrows, 26 x 26 for the round shapes
    Float2 hotspotPoints;  // (1.6, 1.68) for the arrows (just below the tip), the centre otherwise
};

// Bitmap pixels per point: drawn large once, so the minified cursor stays sharp at every zoom.
inline constexpr double kCursorBitmapScale = 4.0;

CursorCanvas cursorCanvas(CursorStyle style);

// The picture of `style` on a canvas of widthPoints x heightPoints at `scale` pixels per point, origin
// top-left, premultiplied RGBA (QImage::Format_RGBA8888_Premultiplied); nothing when no image of that
// size can be made.
std::optional<QImage> makeCursorImage(CursorStyle style, double widthPoints, double heightPoints, double scale);

// Draws the dot, ring or crosshair centred on the canvas, in points with `painter`'s transform (which
// maps points to the image's pixels); does nothing for the arrow styles.
void drawCursorShape(CursorStyle style, QPainter& painter, double widthPoints, double heightPoints);

}  // namespace tavix
