// Why an OpenGL object could not be made: a technical English message (EGL or GL error, compiler log).
#pragma once

#include <string>

namespace tavix::gl {

struct GlError {
    std::string message;
};

// The pending GL error code as text ("GL_OUT_OF_MEMORY", or "0x0506" for a code without a name).
std::string errorName(unsigned code);

}  // namespace tavix::gl
