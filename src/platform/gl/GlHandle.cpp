/*
 * Deleters for GlHandle, one per kind of GL object; each deletes one name and needs its context
 * current.
 */
#include "platform/gl/GlHandle.h"

namespace tavix::gl {

void deleteTexture(GLuint id) { glDeleteTextures(1, &id); }
void deleteFramebuffer(GLuint id) { glDeleteFramebuffers(1, &id); }
void deleteBuffer(GLuint id) { glDeleteBuffers(1, &id); }
void deleteVertexArray(GLuint id) { glDeleteVertexArrays(1, &id); }
void deleteProgram(GLuint id) { glDeleteProgram(id); }
void deleteShader(GLuint id) { glDeleteShader(id); }

}  // namespace tavix::gl
