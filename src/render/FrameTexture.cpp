/*
 * Keeps one texture per slot and reuses it while frames keep their size, either uploading a
 * frame's level 0 or only its CPU-made mip levels. Both upload paths first pass through
 * ensureTexture, which validates the frame and makes a new texture only when the size changes.
 */
#include "render/FrameTexture.h"

#include "base/log/Log.h"
#include "render/MipLevels.h"

namespace tavix {

bool FrameTexture::ensureTexture(const RgbaFrame& frame) {
    // A row must hold width × 4 bytes on a 4-byte boundary: a 100-wide frame needs a stride of at
    // least 400.
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0 || frame.strideBytes < frame.width * 4 ||
        frame.strideBytes % 4 != 0) {
        TAVIX_LOG("render", error, "screen frame ignored: %dx%d stride %d", frame.width, frame.height,
                  frame.strideBytes);
        return false;
    }
    // The old texture is replaced only after the new one is made, so a failed create keeps the
    // earlier picture.
    if (!texture_ || texture_->width() != frame.width || texture_->height() != frame.height) {
        auto created = gl::GlTexture::create(frame.width, frame.height);
        if (!created) {
            TAVIX_LOG("render", error, "screen frame texture %dx%d: %s", frame.width, frame.height,
                      created.error().message.c_str());
            return false;
        }
        texture_.emplace(std::move(*created));
    }
    return true;
}

bool FrameTexture::upload(const RgbaFrame& frame) {
    if (!ensureTexture(frame)) return false;
    texture_->upload(frame.pixels, frame.strideBytes);
    return true;
}

bool FrameTexture::uploadLevelsOnly(const RgbaFrame& frame) {
    const MipLevels* levels = frame.levels;
    // This overload accepts only the full chain to 1 × 1 that the frame carries.
    if (!levels || !levels->isFullChainOf(frame.width, frame.height)) return false;
    return uploadLevelsOnly(frame, *levels);
}

bool FrameTexture::uploadLevelsOnly(const RgbaFrame& frame, const MipLevels& levels) {
    // The levels are checked before ensureTexture, so a mismatch neither makes nor resizes a
    // texture.
    if (!levels.isChainOf(frame.width, frame.height) || !ensureTexture(frame)) return false;
    levels.uploadBelowLevelZeroInto(*texture_);
    return true;
}

}  // namespace tavix
