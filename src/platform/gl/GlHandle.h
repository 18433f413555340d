// A move-only owner of one OpenGL object name; deletes it when dropped.
// Thread: must be dropped with the object's context current on the calling thread.
#pragma once

#include <epoxy/gl.h>

#include <utility>

namespace tavix::gl {

using GlDeleter = void (*)(GLuint);

template <GlDeleter Delete>
class GlHandle {
public:
    GlHandle() = default;
    explicit GlHandle(GLuint id) : id_(id) {}
    GlHandle(GlHandle&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    GlHandle& operator=(GlHandle&& other) noexcept {
        if (this != &other) {
            reset();
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    GlHandle(const GlHandle&) = delete;
    GlHandle& operator=(const GlHandle&) = delete;
    ~GlHandle() { reset(); }

    GLuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void reset() {
        if (id_ != 0) Delete(std::exchange(id_, 0));
    }

private:
    GLuint id_ = 0;
};

void deleteTexture(GLuint id);
void deleteFramebuffer(GLuint id);
void deleteBuffer(GLuint id);
void deleteVertexArray(GLuint id);
void deleteProgram(GLuint id);
void deleteShader(GLuint id);

using TextureHandle = GlHandle<deleteTexture>;
using FramebufferHandle = GlHandle<deleteFramebuffer>;
using BufferHandle = GlHandle<deleteBuffer>;
using VertexArrayHandle = GlHandle<deleteVertexArray>;
using ProgramHandle = GlHandle<deleteProgram>;
using ShaderHandle = GlHandle<deleteShader>;

}  // namespace tavix::gl
