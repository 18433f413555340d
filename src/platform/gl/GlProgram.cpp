/*
 * Compiles a vertex and a fragment shader, links them into a GlProgram and connects uniform blocks
 * and samplers to binding points. Every GL object is held in a ShaderHandle or ProgramHandle, so
 * each early error return deletes what was already made. Errors carry the caller's label, the
 * stage and the driver's info log.
 */
#include "platform/gl/GlProgram.h"

#include <algorithm>
#include <vector>

namespace tavix::gl {
namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so an empty log (length 0) still gives a terminated buffer and an empty
    // string.
    std::vector<char> text(static_cast<size_t>(std::max(length, 1)), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

std::expected<ShaderHandle, GlError> compile(const std::string& label, GLenum stage, const char* source) {
    ShaderHandle shader(glCreateShader(stage));
    if (!shader) return std::unexpected(GlError{label + ": glCreateShader failed: " + errorName(glGetError())});
    glShaderSource(shader.id(), 1, &source, nullptr);
    glCompileShader(shader.id());
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader.id(), GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        const char* stageName = stage == GL_VERTEX_SHADER ? "vertex" : "fragment";
        // Any stage other than GL_VERTEX_SHADER is reported as fragment, the only other stage
        // build passes.
        return std::unexpected(GlError{label + ": " + stageName + " shader: " + infoLog(shader.id(), false)});
    }
    return shader;
}

}  // namespace

std::expected<GlProgram, GlError> GlProgram::build(const std::string& label, const char* vertexSource,
                                                   const char* fragmentSource) {
    auto vertex = compile(label, GL_VERTEX_SHADER, vertexSource);
    if (!vertex) return std::unexpected(vertex.error());
    auto fragment = compile(label, GL_FRAGMENT_SHADER, fragmentSource);
    if (!fragment) return std::unexpected(fragment.error());
    ProgramHandle program(glCreateProgram());
    if (!program) return std::unexpected(GlError{label + ": glCreateProgram failed: " + errorName(glGetError())});
    glAttachShader(program.id(), vertex->id());
    glAttachShader(program.id(), fragment->id());
    glLinkProgram(program.id());
    // A linked program keeps its code after detaching, so the shader handles can delete the
    // shaders when build returns.
    glDetachShader(program.id(), vertex->id());
    glDetachShader(program.id(), fragment->id());
    GLint linked = GL_FALSE;
    glGetProgramiv(program.id(), GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) return std::unexpected(GlError{label + ": link: " + infoLog(program.id(), true)});
    return GlProgram(label, std::move(program));
}

bool GlProgram::bindUniformBlock(const char* blockName, GLuint binding) const {
    const GLuint index = glGetUniformBlockIndex(program_.id(), blockName);
    // A block the linker removed or that does not exist gives GL_INVALID_INDEX, reported as false.
    if (index == GL_INVALID_INDEX) return false;
    glUniformBlockBinding(program_.id(), index, binding);
    return true;
}

bool GlProgram::bindSampler(const char* samplerName, GLint unit) const {
    const GLint location = glGetUniformLocation(program_.id(), samplerName);
    if (location < 0) return false;
    // glUniform1i acts on the program in use, so this leaves this program in use after the call.
    glUseProgram(program_.id());
    glUniform1i(location, unit);
    return true;
}

}  // namespace tavix::gl
