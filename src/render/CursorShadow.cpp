/*
 * Builds a drop shadow from a painted layer: the layer's alpha is read into a float mask, blurred
 * by two one-dimensional Gaussian passes (x, then y), and written back as premultiplied black
 * scaled by the shadow's opacity. paintWithShadow paints onto a fresh transparent layer, then
 * draws the shadow shifted down and the layer over it into the target.
 */
#include "render/CursorShadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavix {
namespace {

// Reaches out ceil(3 sigma) taps on each side, at least 1, and the weights are divided by their
// sum so they add up to 1. For sigma 1 (blurPx 2): radius 3, 7 taps.
std::vector<float> gaussianKernel(double sigma) {
    const int radius = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
    std::vector<float> kernel(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double w = std::exp(-(i * i) / (2 * sigma * sigma));
        kernel[i + radius] = static_cast<float>(w);
        sum += w;
    }
    for (float& w : kernel) w = static_cast<float>(w / sum);
    return kernel;
}

// One pass of the separable blur along x (step 1) or y (step = width), zero outside the image.
std::vector<float> blurLine(const std::vector<float>& in, int width, int height, bool alongX,
                            const std::vector<float>& kernel) {
    const int radius = static_cast<int>(kernel.size() / 2);
    std::vector<float> out(in.size(), 0.0f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int k = -radius; k <= radius; ++k) {
                const int sx = alongX ? x + k : x;
                const int sy = alongX ? y : y + k;
                // Samples past the image edge count as zero, so the shadow fades toward the border
                // and anything spreading beyond it is lost.
                if (sx < 0 || sx >= width || sy < 0 || sy >= height) continue;
                sum += in[static_cast<size_t>(sy) * width + sx] * kernel[k + radius];
            }
            out[static_cast<size_t>(y) * width + x] = sum;
        }
    return out;
}

}  // namespace

QImage shadowOf(const QImage& layer, double blurPx, double alpha) {
    const int width = layer.width();
    const int height = layer.height();
    std::vector<float> mask(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const uchar* row = layer.constScanLine(y);
        // Takes byte 3 of each 4-byte pixel as alpha, which fits the Format_RGBA8888_Premultiplied
        // layer that paintWithShadow makes.
        for (int x = 0; x < width; ++x) mask[static_cast<size_t>(y) * width + x] = row[x * 4 + 3] / 255.0f;
    }
    // The blur runs only for a positive blurPx, so the kernel never gets a sigma of 0.
    if (blurPx > 0) {
        // The sigma is half the blur: the default blurPx of 2 gives sigma 1.
        const std::vector<float> kernel = gaussianKernel(blurPx / 2);
        mask = blurLine(blurLine(mask, width, height, true, kernel), width, height, false, kernel);
    }
    QImage shadow(width, height, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < height; ++y) {
        uchar* row = shadow.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // The clamp keeps alpha values above 1 in range. A fully opaque mask at alpha 0.5
            // gives lround(127.5) = 128.
            const float a =
                std::clamp(mask[static_cast<size_t>(y) * width + x] * static_cast<float>(alpha), 0.0f, 1.0f);
            // In premultiplied black the colour bytes are 0 whatever the alpha.
            row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 0;  // black, premultiplied
            row[x * 4 + 3] = static_cast<uchar>(std::lround(a * 255));
        }
    }
    return shadow;
}

void paintWithShadow(QImage& target, const QTransform& transform, const DropShadow& shadow,
                     const std::function<void(QPainter&)>& paint) {
    QImage layer(target.size(), QImage::Format_RGBA8888_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(transform);
        paint(painter);
    }
    QPainter painter(&target);
    // The shadow is drawn first, shifted down, so that the layer drawn after it covers the shape's
    // own area.
    painter.drawImage(QPointF(0, shadow.offsetDownPx), shadowOf(layer, shadow.blurPx, shadow.alpha));
    painter.drawImage(QPointF(0, 0), layer);
}

}  // namespace tavix
