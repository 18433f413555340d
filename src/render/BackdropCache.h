// The backdrop drawn once and copied into every frame after it: an export draws hundreds of frames of one size
// and frame style, whose backdrop never changes, and a software rasteriser pays for every pixel it shades
// (the gradient and the shadow's distance field cost more than copying the finished pixels). The copies are
// the very pixels the backdrop pass draws, so frames come out the same.
//
// Thread: with the compositor's GL context current. Owns: the framebuffer holding the drawn backdrop.
#pragma once

#include "platform/gl/GlFramebuffer.h"
#include "render/BackdropUniforms.h"
#include "render/PictureCover.h"

#include <functional>
#include <optional>

namespace tavix {

class BackdropCache {
public:
    // Copies the backdrop for `uniforms` into the framebuffer bound for drawing (`output` pixels, no scissor),
    // leaving out `hole`; `draw` draws the whole backdrop into the bound framebuffer when the one kept was
    // drawn for other uniforms or another size. False when no framebuffer could be made for it (the caller
    // then draws the backdrop itself).
    bool copyInto(const BackdropUniforms& uniforms, const PixelBox& output, const std::optional<PixelBox>& hole,
                  const std::function<void()>& draw);
    void clear() { drawn_.reset(); }

private:
    struct Drawn {
        gl::GlFramebuffer pixels;
        BackdropUniforms uniforms;
    };
    std::optional<Drawn> drawn_;
};

}  // namespace tavix
