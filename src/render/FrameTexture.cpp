#include "render/FrameTexture.h"

#include "base/log/Log.h"

namespace tavix {

bool FrameTexture::upload(const RgbaFrame& frame) {
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0 || frame.strideBytes < frame.width * 4 ||
        frame.strideBytes % 4 != 0) {
        TAVIX_LOG("render", error, "screen frame ignored: %dx%d stride %d", frame.width, frame.height,
                  frame.strideBytes);
        return false;
    }
    if (!texture_ || texture_->width() != frame.width || texture_->height() != frame.height) {
        auto created = gl::GlTexture::create(frame.width, frame.height);
        if (!created) {
            TAVIX_LOG("render", error, "screen frame texture %dx%d: %s", frame.width, frame.height,
                      created.error().message.c_str());
            return false;
        }
        texture_.emplace(std::move(*created));
    }
    texture_->upload(frame.pixels, frame.strideBytes);
    return true;
}

}  // namespace tavix
