// A std140 uniform buffer of fixed size, allocated once and rewritten before each draw that reads it.
// The C++ struct written into it mirrors the GLSL block byte for byte (static_assert on size and offsets
// next to each struct).
// Thread: used with its context current on the calling thread.
#pragma once

#include "platform/gl/GlError.h"
#include "platform/gl/GlHandle.h"

#include <cstddef>
#include <expected>
#include <type_traits>

namespace tavix::gl {

class GlUniformBuffer {
public:
    static std::expected<GlUniformBuffer, GlError> create(size_t sizeBytes);

    size_t sizeBytes() const { return sizeBytes_; }
    // Writes `bytes` (at most sizeBytes) at the start of the buffer and binds it to `binding`.
    void write(const void* data, size_t bytes, GLuint binding) const;

    template <typename Block>
    void write(const Block& block, GLuint binding) const {
        static_assert(std::is_trivially_copyable_v<Block>);
        write(&block, sizeof(Block), binding);
    }

private:
    GlUniformBuffer(BufferHandle buffer, size_t sizeBytes) : buffer_(std::move(buffer)), sizeBytes_(sizeBytes) {}
    BufferHandle buffer_;
    size_t sizeBytes_;
};

}  // namespace tavix::gl
