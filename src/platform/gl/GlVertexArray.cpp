/*
 * Creates a GL vertex array object, reporting the GL error when none is generated.
 */
#include "platform/gl/GlVertexArray.h"

namespace tavix::gl {

std::expected<GlVertexArray, GlError> GlVertexArray::create() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    if (id == 0) return std::unexpected(GlError{"glGenVertexArrays failed: " + errorName(glGetError())});
    return GlVertexArray(VertexArrayHandle(id));
}

}  // namespace tavix::gl
