// Drop shadows for the cursor bitmaps: what a paint step draws is put on a layer, the layer's alpha is
// blurred into a black shadow under it, and both are composited onto the bitmap. Offset and blur are in
// bitmap pixels, not points, so a shadow stays equally soft at every drawing scale.
// Thread: any; pure image work on the caller's images.
#pragma once

#include <QImage>
#include <QPainter>

#include <functional>

namespace tavix {

struct DropShadow {
    double offsetDownPx = 1;  // the shadow falls this far below the shape
    double blurPx = 2;        // about twice the Gaussian's standard deviation
    double alpha = 0.5;       // opacity of the black shadow where the shape is opaque
};

// Runs `paint` on a transparent layer of `target`'s size (premultiplied RGBA, antialiased, with
// `transform`), then draws the layer's shadow and the layer itself over `target`.
void paintWithShadow(QImage& target, const QTransform& transform, const DropShadow& shadow,
                     const std::function<void(QPainter&)>& paint);

// The alpha of `layer` blurred with a Gaussian of sigma blurPx / 2, as premultiplied black of the given
// opacity; the result has the layer's size (what spreads past its edge is cut off).
QImage shadowOf(const QImage& layer, double blurPx, double alpha);

}  // namespace tavix
