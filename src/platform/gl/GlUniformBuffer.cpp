/*
 * Allocates a fixed-size GL uniform buffer with no initial contents. Each write copies data to the
 * buffer's start and binds its full range to a uniform binding point.
 */
#include "platform/gl/GlUniformBuffer.h"

#include <algorithm>

namespace tavix::gl {

std::expected<GlUniformBuffer, GlError> GlUniformBuffer::create(size_t sizeBytes) {
    GLuint id = 0;
    glGenBuffers(1, &id);
    BufferHandle buffer(id);
    if (!buffer) return std::unexpected(GlError{"glGenBuffers failed: " + errorName(glGetError())});
    glBindBuffer(GL_UNIFORM_BUFFER, id);
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(sizeBytes), nullptr, GL_DYNAMIC_DRAW);
    if (GLenum error = glGetError(); error != GL_NO_ERROR)
        return std::unexpected(GlError{"uniform buffer allocation failed: " + errorName(error)});
    return GlUniformBuffer(std::move(buffer), sizeBytes);
}

void GlUniformBuffer::write(const void* data, size_t bytes, GLuint binding) const {
    glBindBuffer(GL_UNIFORM_BUFFER, buffer_.id());
    // Bytes past sizeBytes_ are dropped, and the full range is bound even when fewer bytes were
    // written.
    glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(std::min(bytes, sizeBytes_)), data);
    glBindBufferRange(GL_UNIFORM_BUFFER, binding, buffer_.id(), 0, static_cast<GLsizeiptr>(sizeBytes_));
}

}  // namespace tavix::gl
