// One linked vertex + fragment program built from GLSL 3.30 core sources held in the binary.
// Thread: built, used and dropped with its context current on the calling thread.
#pragma once

#include "platform/gl/GlError.h"
#include "platform/gl/GlHandle.h"

#include <expected>
#include <string>

namespace tavix::gl {

class GlProgram {
public:
    // Compiles and links; the error holds `label` and the compiler or linker log.
    static std::expected<GlProgram, GlError> build(const std::string& label, const char* vertexSource,
                                                   const char* fragmentSource);

    GLuint id() const { return program_.id(); }
    const std::string& label() const { return label_; }
    void use() const { glUseProgram(program_.id()); }

    // Ties the named std140 uniform block to a binding point; false when the program has no such block
    // (the compiler drops blocks the shaders do not read).
    bool bindUniformBlock(const char* blockName, GLuint binding) const;
    // Points the named sampler at a texture unit; false when the program has no such sampler.
    bool bindSampler(const char* samplerName, GLint unit) const;

private:
    GlProgram(std::string label, ProgramHandle program) : label_(std::move(label)), program_(std::move(program)) {}
    std::string label_;
    ProgramHandle program_;
};

}  // namespace tavix::gl
