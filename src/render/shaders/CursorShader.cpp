// The synthetic cursor: its bitmap on a quad whose top-left corner and size are given in output UV.
// The bitmap is premultiplied (so filtering and mip levels blend its edges correctly); the colour is made
// straight again for the source-alpha blending, so soft edges and the shadow do not darken twice.
#include "render/shaders/GlslCommon.h"
#include "render/shaders/ShaderSource.h"

namespace tavix::shaders {
namespace {

#define CURSOR_BLOCK                                                         \
    "layout(std140) uniform CursorUniforms {\n"                              \
    "    vec2 quadOrigin; vec2 quadSize; float one; float zero; vec2 pad;\n" \
    "};\n"

const char* const kVertex = TAVIX_GLSL_VERSION CURSOR_BLOCK TAVIX_GLSL_QUAD_CORNERS R"(
out vec2 bitmapUV;
void main() {
    bitmapUV = kQuadCorners[gl_VertexID];
    gl_Position = outputPosition(quadOrigin + bitmapUV * quadSize);
}
)";

const char* const kFragment = TAVIX_GLSL_VERSION CURSOR_BLOCK R"(
uniform sampler2D cursorTexture;
in vec2 bitmapUV;
out vec4 fragColor;
void main() {
    vec4 premultiplied = texture(cursorTexture, bitmapUV) * one;
    if (premultiplied.a <= 0.0) discard;
    fragColor = vec4(min(premultiplied.rgb / premultiplied.a, vec3(1.0)), premultiplied.a);
}
)";

}  // namespace

const ShaderSource kCursorShader{"cursorVertex",  "cursorFragment", "CursorUniforms",
                                 "cursorTexture", kVertex,          kFragment};

}  // namespace tavix::shaders
