// The synthetic cursor: its bitmap on a quad whose top-left corner and size are given in output UV.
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
void main() { fragColor = texture(cursorTexture, bitmapUV) * one; }
)";

}  // namespace

const ShaderSource kCursorShader{"cursorVertex",  "cursorFragment", "CursorUniforms",
                                 "cursorTexture", kVertex,          kFragment};

}  // namespace tavix::shaders
