/*
 * Draws the style's cursor bitmap at kCursorBitmapScale and uploads it as a mipmapped GL texture.
 * Size and hot spot are set from the style's canvas before either step can fail.
 */
#include "render/CursorTexture.h"

#include "base/log/Log.h"
#include "render/CursorBitmap.h"

namespace tavix {

void CursorTexture::rebuild(CursorStyle style) {
    const CursorCanvas canvas = cursorCanvas(style);
    sizePoints_ = canvas.sizePoints;
    hotspotPoints_ = canvas.hotspotPoints;
    const std::optional<QImage> image =
        makeCursorImage(style, canvas.sizePoints.x, canvas.sizePoints.y, kCursorBitmapScale);
    if (!image) {
        TAVIX_LOG("render", error, "光标位图绘制失败，将不绘制光标");
        // Dropping the texture keeps the previous style's bitmap from being drawn with the new
        // size and hot spot.
        texture_.reset();
        return;
    }
    auto created = gl::GlTexture::create(image->width(), image->height());
    if (!created) {
        TAVIX_LOG("render", error, "cursor texture %dx%d: %s", image->width(), image->height(),
                  created.error().message.c_str());
        TAVIX_LOG("render", error, "光标纹理创建失败");
        texture_.reset();
        return;
    }
    // The row stride goes with the pixels because QImage rows may be padded.
    created->upload(image->constBits(), static_cast<int>(image->bytesPerLine()));
    created->generateMipmaps();
    texture_.emplace(std::move(*created));
}

}  // namespace tavix
