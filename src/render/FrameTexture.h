// The reused texture that screen frames are uploaded into. Re-created only when the frame size changes.
// Thread: used with its GL context current on the calling thread.
#pragma once

#include "platform/gl/GlTexture.h"
#include "render/MipLevels.h"
#include "render/VideoFrameSource.h"

#include <optional>

namespace tavix {

class FrameTexture {
public:
    // Uploads one frame; false (and the earlier picture kept) when the frame is malformed or no texture of
    // its size can be made.
    bool upload(const RgbaFrame& frame);
    // Uploads only the mip levels its source made beside the frame (1..), sampled without level 0: for a
    // picture drawn where level 0 is never read (neverSamplesLevelZero), a quarter of the bytes. False
    // (nothing uploaded) when the frame has no full chain of levels of its size, or as upload.
    bool uploadLevelsOnly(const RgbaFrame& frame);
    // The same with levels made of the frame (1..n, not necessarily all): false (nothing uploaded) when they
    // are not levels of a picture of its size, or as upload.
    bool uploadLevelsOnly(const RgbaFrame& frame, const MipLevels& levels);
    // The last uploaded picture, or nullptr before the first one.
    gl::GlTexture* texture() { return texture_ ? &*texture_ : nullptr; }
    void clear() { texture_.reset(); }

private:
    // A texture of the frame's size (the one there when it has it); false (logged) when the frame is
    // malformed or none can be made.
    bool ensureTexture(const RgbaFrame& frame);

    std::optional<gl::GlTexture> texture_;
};

}  // namespace tavix
