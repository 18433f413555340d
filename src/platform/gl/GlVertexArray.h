// The empty vertex array object that a core-profile draw needs bound: every pass generates its quad
// from gl_VertexID, so no attribute is ever enabled.
// Thread: used with its context current on the calling thread.
#pragma once

#include "platform/gl/GlError.h"
#include "platform/gl/GlHandle.h"

#include <expected>

namespace tavix::gl {

class GlVertexArray {
public:
    static std::expected<GlVertexArray, GlError> create();
    void bind() const { glBindVertexArray(array_.id()); }

private:
    explicit GlVertexArray(VertexArrayHandle array) : array_(std::move(array)) {}
    VertexArrayHandle array_;
};

}  // namespace tavix::gl
