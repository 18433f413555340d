/*
 * Builds the compositor's GL programs and issues their draws. build checks for a desktop GL 3.3
 * context, makes the shared vertex array, then compiles every pipeline through makePipeline.
 * makePipeline injects fragment macros after the #version line, links the program, ties its
 * uniform block to binding 0 and its sampler to unit 0, and allocates the block's buffer.
 * beginFrame sets fixed-function state and binds the quad once per frame. Each
 * RenderPipeline::draw then uploads its block, selects its program and blend state, binds its
 * texture and draws.
 */
#include "render/RenderPipelines.h"

#include "base/log/Log.h"
#include "render/BackdropUniforms.h"
#include "render/CursorUniforms.h"
#include "render/FrameUniforms.h"
#include "render/PiPUniforms.h"
#include "render/RippleInstance.h"

#include <epoxy/gl.h>

#include <initializer_list>

namespace tavix {
namespace {

// The two description lines build can report: the first when the context is too old to compile the
// shaders, the second when any GL object or program fails.
constexpr const char* kNoShaderLibrary = "没有默认 OpenGL library —— .metal 文件可能没被加入 target";
constexpr const char* kPipelineFailed = "创建 pipeline state 失败";

// Sizes of the argument blocks as the shaders lay them out (the ripple block holds kMaxRipples instances).
constexpr size_t kFrameBlockBytes = sizeof(FrameUniforms);
// Sized for the full array whatever a frame holds: 24 × 64 = 1536 bytes.
constexpr size_t kRippleBlockBytes = kMaxRipples * sizeof(RippleInstance);
constexpr size_t kCursorBlockBytes = sizeof(CursorUniforms);
constexpr size_t kBackdropBlockBytes = sizeof(BackdropUniforms);
constexpr size_t kPiPBlockBytes = sizeof(PiPUniforms);

// Defined in the frame's fragment shader to leave the motion-blur samples out, or the clip.
constexpr const char* kStillFrame = "STILL_FRAME";
constexpr const char* kUnclippedFrame = "UNCLIPPED_FRAME";

// The source with a `#define MACRO` per macro after its #version line (which must stay first).
std::string withDefines(const char* source, std::initializer_list<const char*> macros) {
    std::string text(source);
    // The defines go right after the first newline; a source with no newline gets them appended at
    // its end.
    const size_t firstLineEnd = text.find('\n');
    std::string defines;
    for (const char* macro : macros) defines += std::string("#define ") + macro + "\n";
    // For example "#version 330 core\nvoid main..." with {STILL_FRAME} becomes "#version 330
    // core\n#define STILL_FRAME\nvoid main..."; an empty list inserts nothing.
    text.insert(firstLineEnd == std::string::npos ? text.size() : firstLineEnd + 1, defines);
    return text;
}

// A pipeline of the source's shaders; with macros, the fragment shader is built with them defined.
std::expected<RenderPipeline, gl::GlError> makePipeline(const shaders::ShaderSource& source, size_t blockBytes,
                                                        bool blending,
                                                        std::initializer_list<const char*> fragmentMacros = {}) {
    std::string name = std::string(source.vertexName) + "/" + source.fragmentName;
    const std::string fragment = withDefines(source.fragment, fragmentMacros);
    // Appending the macros to the label gives the four frame builds distinct names in logs, the
    // still unclipped one ending in " STILL_FRAME UNCLIPPED_FRAME".
    for (const char* macro : fragmentMacros) name += std::string(" ") + macro;
    // Only the fragment stage gets the macros; the vertex source is compiled as given.
    auto program = gl::GlProgram::build(name, source.vertex, fragment.c_str());
    if (!program) return std::unexpected(program.error());
    // A program whose shaders lack the named block fails here rather than drawing with no
    // arguments.
    if (!program->bindUniformBlock(source.blockName, RenderPipelines::kBlockBinding))
        return std::unexpected(gl::GlError{name + ": no uniform block " + source.blockName});
    // The sampler is bound only for sources that name one, and its result is not checked.
    if (source.samplerName) program->bindSampler(source.samplerName, RenderPipelines::kTextureUnit);
    auto block = gl::GlUniformBuffer::create(blockBytes);
    // The buffer error is prefixed with the pipeline name so the log tells which build failed.
    if (!block) return std::unexpected(gl::GlError{name + ": " + block.error().message});
    return RenderPipeline(std::move(*program), std::move(*block), blending);
}

// Logs the technical detail first, then the description, and returns both to the caller.
RendererError failure(const char* description, const std::string& detail) {
    TAVIX_LOG("render", error, "%s", detail.c_str());
    TAVIX_LOG("render", error, "%s", description);
    return RendererError{description, detail};
}

}  // namespace

std::expected<RenderPipelines, RendererError> RenderPipelines::build(const PipelineSources& sources) {
    // The shaders are GLSL 3.30 core: a context without it has no library to build them from.
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33 || epoxy_glsl_version() < 330)
        return std::unexpected(failure(
            kNoShaderLibrary,
            "OpenGL 3.3 core with GLSL 3.30 is required, the context has " + std::to_string(epoxy_gl_version())));
    // The vertex array is made before any program, so a context that cannot make one fails before
    // anything is compiled.
    auto quad = gl::GlVertexArray::create();
    if (!quad) return std::unexpected(failure(kPipelineFailed, quad.error().message));
    // Every pipeline is attempted before any result is checked; the loop below returns only the
    // first failure in this list's order and drops the rest.
    auto frame = makePipeline(*sources.frame, kFrameBlockBytes, true);
    auto frameStill = makePipeline(*sources.frame, kFrameBlockBytes, true, {kStillFrame});
    // The unclipped builds draw without blending, so their output replaces the target's pixels.
    auto frameUnclipped = makePipeline(*sources.frame, kFrameBlockBytes, false, {kUnclippedFrame});
    auto frameUnclippedStill = makePipeline(*sources.frame, kFrameBlockBytes, false, {kStillFrame, kUnclippedFrame});
    auto ripple = makePipeline(*sources.ripple, kRippleBlockBytes, true);
    auto cursor = makePipeline(*sources.cursor, kCursorBlockBytes, true);
    auto backdrop = makePipeline(*sources.backdrop, kBackdropBlockBytes, false);
    auto pip = makePipeline(*sources.pip, kPiPBlockBytes, true);
    // Nothing is moved until all eight have succeeded, so a failed build leaves no partial set.
    for (const auto* built :
         {&frame, &frameStill, &frameUnclipped, &frameUnclippedStill, &ripple, &cursor, &backdrop, &pip})
        if (!*built) return std::unexpected(failure(kPipelineFailed, built->error().message));
    return RenderPipelines{std::move(*quad),
                           std::move(*frame),
                           std::move(*frameStill),
                           std::move(*frameUnclipped),
                           std::move(*frameUnclippedStill),
                           std::move(*ripple),
                           std::move(*cursor),
                           std::move(*backdrop),
                           std::move(*pip)};
}

void RenderPipelines::beginFrame() const {
    // draw changes only the program, block, blending and texture, so this state holds for every
    // pass of the frame.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_FRAMEBUFFER_SRGB);  // colours are written as they are, as the settings give them
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The quad's vertex array stays bound for all of the frame's draws.
    quad.bind();
}

void RenderPipeline::draw(const void* block, size_t blockBytes, const gl::GlTexture* texture, int instances) const {
    // The block is uploaded before the program is used; each pipeline has its own buffer, so one
    // pass's upload does not overwrite another's arguments.
    block_.write(block, blockBytes, RenderPipelines::kBlockBinding);
    program_.use();
    // Blend state is set on every draw because pipelines differ: straight alpha-over, the same for
    // the colour and alpha channels.
    if (blending_) {
        glEnable(GL_BLEND);
        glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    // With no texture, whatever is already bound at unit 0 stays bound.
    if (texture) texture->bind(RenderPipelines::kTextureUnit);
    // Six vertices form the quad's two triangles; instances is 1 unless the caller passes a count.
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, instances);
}

}  // namespace tavix
