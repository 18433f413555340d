// The reused texture that screen frames are uploaded into. Re-created only when the frame size changes.
// Thread: used with its GL context current on the calling thread.
#pragma once

#include "platform/gl/GlTexture.h"
#include "render/VideoFrameSource.h"

#include <optional>

namespace tavix {

class FrameTexture {
public:
    // Uploads one frame; false (and the earlier picture kept) when the frame is malformed or no texture of
    // its size can be made.
    bool upload(const RgbaFrame& frame);
    // The last uploaded picture, or nullptr before the first one.
    gl::GlTexture* texture() { return texture_ ? &*texture_ : nullptr; }
    void clear() { texture_.reset(); }

private:
    std::optional<gl::GlTexture> texture_;
};

}  // namespace tavix
