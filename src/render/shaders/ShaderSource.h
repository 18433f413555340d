// GLSL 3.30 core sources of the compositor's passes, compiled into the binary.
// Each pass draws one quad of 6 vertices generated from gl_VertexID; its argument block is the std140
// uniform block bound at binding 0 of both stages; its one texture is sampler unit 0.
#pragma once

namespace tavix::shaders {

struct ShaderSource {
    const char* vertexName;  // the names the pipelines are known by
    const char* fragmentName;
    const char* blockName;    // uniform block read by both stages
    const char* samplerName;  // texture at unit 0, or nullptr
    const char* vertex;
    const char* fragment;
};

extern const ShaderSource kFrameShader;
extern const ShaderSource kRippleShader;
extern const ShaderSource kCursorShader;
extern const ShaderSource kBackdropShader;
extern const ShaderSource kPiPShader;

}  // namespace tavix::shaders
