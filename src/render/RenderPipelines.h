// The compositor's five programs (and the frame's cheaper builds: still, unclipped, both) with their argument-block
// buffers, and the draw call every pass shares: one quad of 6 vertices (instanced for the ripples), its block at
// binding 0 of both stages, its one texture at unit 0, into the framebuffer bound by the caller. Thread: built, used
// and dropped with one GL context current on the calling thread.
#pragma once

#include "platform/gl/GlProgram.h"
#include "platform/gl/GlTexture.h"
#include "platform/gl/GlUniformBuffer.h"
#include "platform/gl/GlVertexArray.h"
#include "render/RendererError.h"
#include "render/shaders/ShaderSource.h"

#include <cstddef>
#include <expected>
#include <string>

namespace tavix {

class RenderPipeline {
public:
    RenderPipeline(gl::GlProgram program, gl::GlUniformBuffer block, bool blending)
        : program_(std::move(program)), block_(std::move(block)), blending_(blending) {}

    const std::string& name() const { return program_.label(); }
    bool blending() const { return blending_; }

    void draw(const void* block, size_t blockBytes, const gl::GlTexture* texture, int instances = 1) const;
    template <typename Block>
    void draw(const Block& block, const gl::GlTexture* texture) const {
        draw(&block, sizeof(Block), texture);
    }

private:
    gl::GlProgram program_;
    gl::GlUniformBuffer block_;
    bool blending_;
};

// The shader pair of each pipeline; the program's own by default.
struct PipelineSources {
    const shaders::ShaderSource* frame = &shaders::kFrameShader;
    const shaders::ShaderSource* ripple = &shaders::kRippleShader;
    const shaders::ShaderSource* cursor = &shaders::kCursorShader;
    const shaders::ShaderSource* backdrop = &shaders::kBackdropShader;
    const shaders::ShaderSource* pip = &shaders::kPiPShader;
};

struct RenderPipelines {
    static constexpr GLuint kBlockBinding = 0;
    static constexpr GLuint kTextureUnit = 0;

    // Builds the programs in the order frame, ripple, cursor, backdrop, picture-in-picture; all or none.
    static std::expected<RenderPipelines, RendererError> build(const PipelineSources& sources = {});

    // Puts the fixed-function state every pass expects (no depth, culling or scissor; the empty vertex
    // array bound). Called once before the passes of a frame.
    void beginFrame() const;

    gl::GlVertexArray quad;
    RenderPipeline framePSO;
    // The frame's own shader built without its motion-blur samples: the same pixels as framePSO when the
    // blur is 0, at a fraction of the cost on a software rasteriser.
    RenderPipeline frameStillPSO;
    // Both built without the content-rectangle clip and blending: the same pixels as the two above for an
    // opaque picture when the clip keeps every pixel (square corners, a rectangle over every pixel centre).
    RenderPipeline frameUnclippedPSO;
    RenderPipeline frameUnclippedStillPSO;
    RenderPipeline ripplePSO;
    RenderPipeline cursorPSO;
    RenderPipeline backdropPSO;
    RenderPipeline pipPSO;
};

}  // namespace tavix
