/*
 * Fills the frame pass's uniform block from the current and previous camera MVPs and the content
 * rectangle, and decides from them whether the pass can use its still build: cheap exact tests
 * come first, and only then is the smear measured on a grid of picture points projected through
 * both MVPs. The same rectangle is turned into output pixels, either tested for covering every
 * pixel centre or rounded outwards into a box that ContentScissor hands to GL as a scissor for as
 * long as the guard lives.
 */
#include "render/FramePass.h"

#include "model/effects/CameraPose.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>

namespace tavix {

static_assert(sizeof(Matrix4f) == 16 * sizeof(float), "a Matrix4f is 16 column-major floats");

FrameUniforms frameUniforms(const Matrix4f& mvp, const Matrix4f& previousMvp, double blur, double cornerRadius,
                            const ContentRect& rect, double outputWidth, double outputHeight) {
    FrameUniforms u{};
    // The static_assert above lets the matrix's 16 column-major floats be copied straight into the
    // std140 array.
    std::memcpy(u.mvp, &mvp.m, sizeof u.mvp);
    std::memcpy(u.previousMvp, &previousMvp.m, sizeof u.previousMvp);
    u.blur = static_cast<float>(blur);
    u.cornerRadius = static_cast<float>(cornerRadius);
    // Clamping the height to 1 keeps a zero-height output from dividing by zero; 1920 x 1080 gives
    // 1.777….
    u.outputAspect = static_cast<float>(outputWidth / std::max(outputHeight, 1.0));
    u.rectOriginX = rect.origin.x;
    u.rectOriginY = rect.origin.y;
    u.rectWidth = rect.size.x;
    u.rectHeight = rect.size.y;
    u.outputWidth = static_cast<float>(outputWidth);
    u.outputHeight = static_cast<float>(outputHeight);
    return u;
}

bool isStillFrame(const FrameUniforms& uniforms, const Matrix4f& mvp, const Matrix4f& previousMvp, double outputWidth,
                  double outputHeight) {
    // The tests run from cheapest to dearest: blur 0, then the previous MVP copied bit for bit
    // equal to the current one (no camera move), and only then the grid.
    return uniforms.blur == 0 ||
           std::equal(std::begin(uniforms.mvp), std::end(uniforms.mvp), std::begin(uniforms.previousMvp)) ||
           largestSmearPx(mvp, previousMvp, uniforms.blur, outputWidth, outputHeight) < kSubPixelSmearPx;
}

double largestSmearPx(const Matrix4f& mvp, const Matrix4f& previousMvp, double blur, double outputWidth,
                      double outputHeight) {
    // Between two camera poses the picture moves by a projective map, smooth over the picture: a 17 x 17
    // grid finds its largest movement to well within a pixel.
    constexpr int kGridLines = 17;
    double largest = 0;
    for (int row = 0; row < kGridLines; ++row)
        for (int column = 0; column < kGridLines; ++column) {
            // Grid points run from 0 to 1 in steps of 1/16, so column 8 is u = 0.5 and the edges
            // are sampled exactly.
            const Float2 point{static_cast<float>(column) / (kGridLines - 1),
                               static_cast<float>(row) / (kGridLines - 1)};
            const std::optional<Float2> now = projectToOutputUV(point, mvp);
            const std::optional<Float2> before = projectToOutputUV(point, previousMvp);
            // A point behind either camera has no output position and adds nothing to the maximum.
            if (!now || !before) continue;
            // UV differences become pixels per axis: a move of 0.01 across a 1920-wide output is
            // 19.2 px.
            largest =
                std::max(largest, std::hypot((now->x - before->x) * outputWidth, (now->y - before->y) * outputHeight));
        }
    // A negative blur counts as 0, so the result is never negative; a 20 px move with blur 0.5
    // smears 10 px.
    return largest * std::max(blur, 0.0);
}

bool coversEveryPixelCentre(const ContentRect& rect, double outputWidth, double outputHeight) {
    // Pixel centres sit half a pixel in from each edge; a little less keeps float rounding on the safe side.
    constexpr double kCentreInsetPx = 0.49;
    // On a 1920-wide output, an origin.x of 0.0002 sits 0.384 px in, within 0.49, so it still
    // covers the left column's centres.
    return rect.origin.x * outputWidth <= kCentreInsetPx && rect.origin.y * outputHeight <= kCentreInsetPx &&
           (rect.origin.x + rect.size.x) * outputWidth >= outputWidth - kCentreInsetPx &&
           (rect.origin.y + rect.size.y) * outputHeight >= outputHeight - kCentreInsetPx;
}

PixelBox contentPixels(const ContentRect& rect, double outputWidth, double outputHeight) {
    // Negative edges clamp to 0 before truncation; right and bottom are not clamped to the output
    // size.
    const auto pixel = [](double v) { return static_cast<int>(std::max(v, 0.0)); };
    // Floor for left and top and ceil for right and bottom round outwards: 0.1003 × 1000 = 100.3
    // gives left 100.
    return PixelBox{pixel(std::floor(rect.origin.x * outputWidth)), pixel(std::floor(rect.origin.y * outputHeight)),
                    pixel(std::ceil((rect.origin.x + rect.size.x) * outputWidth)),
                    pixel(std::ceil((rect.origin.y + rect.size.y) * outputHeight))};
}

ContentScissor::ContentScissor(const ContentRect& rect, double outputWidth, double outputHeight) {
    const PixelBox box = contentPixels(rect, outputWidth, outputHeight);
    // GL's scissor y counts from the bottom, so on a 1080-high output a box with top 100 and
    // bottom 980 becomes y 100, height 880; an inverted box gets size 0.
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom.
    glScissor(box.left, static_cast<GLint>(outputHeight) - box.bottom, std::max(box.right - box.left, 0),
              std::max(box.bottom - box.top, 0));
}

// Scissoring is switched off whether or not it was on before the guard was made.
ContentScissor::~ContentScissor() { glDisable(GL_SCISSOR_TEST); }

}  // namespace tavix
