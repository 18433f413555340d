/*
 * Turns a GL error code into text for GlError messages: the standard error names where known,
 * otherwise the code in hexadecimal.
 */
#include "platform/gl/GlError.h"

#include <epoxy/gl.h>

#include <cstdio>

namespace tavix::gl {

std::string errorName(unsigned code) {
    switch (code) {
        case GL_NO_ERROR:
            return "GL_NO_ERROR";
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
    }
    // 16 bytes hold "0x", up to eight hex digits of a 32-bit code and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "0x%04x", code);
    return text;
}

}  // namespace tavix::gl
