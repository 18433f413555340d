// The cursor pictures drawn with QPainter: canvas, hot spot, premultiplied pixels, shapes and shadows.
#include "render/CursorBitmap.h"
#include "render/CursorShadow.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

struct CanvasCase {
    CursorStyle style;
    int widthPx, heightPx;
    Float2 hotspot;
};

// Colour of the pixel at a point of the canvas (points).
QRgb atPoint(const QImage& image, double x, double y) {
    return image.pixel(static_cast<int>(x * kCursorBitmapScale), static_cast<int>(y * kCursorBitmapScale));
}

TEST(CursorBitmapTest, EveryStyleHasItsCanvasAndHotSpot) {
    for (auto [style, widthPx, heightPx, hotspot] :
         std::array<CanvasCase, 5>{{{CursorStyle::arrow, 80, 112, {1.6f, 1.68f}},
                                    {CursorStyle::arrowDark, 80, 112, {1.6f, 1.68f}},
                                    {CursorStyle::dot, 104, 104, {13, 13}},
                                    {CursorStyle::ring, 104, 104, {13, 13}},
                                    {CursorStyle::crosshair, 104, 104, {13, 13}}}}) {
        const CursorCanvas canvas = cursorCanvas(style);
        EXPECT_EQ(canvas.hotspotPoints, hotspot) << rawValue(style);
        const std::optional<QImage> image =
            makeCursorImage(style, canvas.sizePoints.x, canvas.sizePoints.y, kCursorBitmapScale);
        ASSERT_TRUE(image) << rawValue(style);
        EXPECT_EQ(image->width(), widthPx) << rawValue(style);
        EXPECT_EQ(image->height(), heightPx) << rawValue(style);
        EXPECT_EQ(image->format(), QImage::Format_RGBA8888_Premultiplied);
        // Premultiplied: no colour channel exceeds the alpha; the corners stay clear.
        for (int y = 0; y < image->height(); ++y) {
            const uchar* row = image->constScanLine(y);
            for (int x = 0; x < image->width(); ++x)
                ASSERT_TRUE(row[x * 4] <= row[x * 4 + 3] && row[x * 4 + 1] <= row[x * 4 + 3] &&
                            row[x * 4 + 2] <= row[x * 4 + 3])
                    << rawValue(style) << " at " << x << "," << y;
        }
        EXPECT_EQ(qAlpha(image->pixel(0, image->height() - 1)), 0) << rawValue(style);
    }
    EXPECT_FALSE(makeCursorImage(CursorStyle::dot, 0, 26, 4));
}

TEST(CursorBitmapTest, ShapesAreDrawnWhereTheyBelong) {
    const auto draw = [](CursorStyle style) {
        const CursorCanvas canvas = cursorCanvas(style);
        return *makeCursorImage(style, canvas.sizePoints.x, canvas.sizePoints.y, kCursorBitmapScale);
    };
    const QImage arrow = draw(CursorStyle::arrow);
    const QImage arrowDark = draw(CursorStyle::arrowDark);
    EXPECT_EQ(arrow.pixelColor(4 * 5, 4 * 14), QColor(255, 255, 255));  // inside the arrow's body
    EXPECT_LT(qGray(atPoint(arrowDark, 5, 14)), 40);
    EXPECT_EQ(qAlpha(atPoint(arrowDark, 5, 14)), 255);
    EXPECT_EQ(qAlpha(atPoint(arrow, 14, 5)), 0);  // right of the arrow, above its wing

    const QImage dot = draw(CursorStyle::dot);
    EXPECT_GT(qGray(atPoint(dot, 13, 13)), 240);
    EXPECT_NEAR(qAlpha(atPoint(dot, 13 + 9.5, 13)), 0.18 * 255, 3);  // the faint halo
    const QImage ring = draw(CursorStyle::ring);
    EXPECT_EQ(qAlpha(atPoint(ring, 13, 13)), 0);                // open in the middle
    EXPECT_GT(qAlpha(atPoint(ring, 13 + 0.66 * 13, 13)), 240);  // on the ring
    const QImage crosshair = draw(CursorStyle::crosshair);
    EXPECT_GT(qGray(atPoint(crosshair, 13, 13)), 240);             // the centre dot
    EXPECT_GT(qGray(atPoint(crosshair, 13 + 0.6 * 13, 13)), 200);  // an arm
}

TEST(CursorBitmapTest, TheShadowIsABlurredMaskBelowTheShape) {
    QImage layer(20, 20, QImage::Format_RGBA8888_Premultiplied);
    layer.fill(Qt::transparent);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x) layer.setPixelColor(x, y, QColor(255, 255, 255));
    const QImage shadow = shadowOf(layer, 2, 0.5);
    EXPECT_NEAR(qAlpha(shadow.pixel(10, 10)), 0.5 * 255, 2);  // inside: the full shadow
    EXPECT_GT(qAlpha(shadow.pixel(10, 15)), 0);               // spread past the edge
    EXPECT_LT(qAlpha(shadow.pixel(10, 15)), qAlpha(shadow.pixel(10, 14)));
    EXPECT_EQ(qAlpha(shadow.pixel(10, 19)), 0);
    EXPECT_EQ(qRed(shadow.pixel(10, 10)), 0);  // black

    // On a shape, the shadow shows just below it and not above it.
    QImage target(20, 20, QImage::Format_RGBA8888_Premultiplied);
    target.fill(Qt::transparent);
    paintWithShadow(target, QTransform(), {1, 2, 0.5},
                    [](QPainter& p) { p.fillRect(QRectF(5, 5, 10, 10), Qt::white); });
    EXPECT_GT(qAlpha(target.pixel(10, 15)), qAlpha(target.pixel(10, 4)));
    EXPECT_EQ(target.pixelColor(10, 10), QColor(255, 255, 255));
}

}  // namespace
}  // namespace tavix
