// A headless OpenGL 3.3 core context on Mesa's surfaceless EGL platform (no window, no X display).
// Drawing goes into framebuffer objects; nothing is ever presented.
// Thread: a context is current on at most one thread at a time. makeCurrent binds it to the calling
// thread (after another thread released it); release unbinds it. Dropping it destroys the context;
// do so after the GL objects made in it are gone.
#pragma once

#include "platform/gl/GlError.h"

#include <expected>
#include <memory>

namespace tavix::gl {

class GlContext {
public:
    // Makes a new context and leaves it current on the calling thread.
    static std::expected<std::unique_ptr<GlContext>, GlError> create();

    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool makeCurrent();
    void release();
    bool isCurrent() const;

private:
    explicit GlContext(void* context) : context_(context) {}
    void* context_;  // EGLContext
};

// Remembers the EGL context current on the calling thread and makes it current again when dropped
// (or releases whatever is current when there was none).
class SavedCurrentContext {
public:
    SavedCurrentContext();
    ~SavedCurrentContext();
    SavedCurrentContext(const SavedCurrentContext&) = delete;
    SavedCurrentContext& operator=(const SavedCurrentContext&) = delete;

private:
    void* display_;
    void* draw_;
    void* read_;
    void* context_;
};

// Makes a context current for a scope and restores whatever EGL context the thread had before.
class ScopedCurrent {
public:
    explicit ScopedCurrent(GlContext& context) : ok_(context.makeCurrent()) {}
    bool ok() const { return ok_; }

private:
    SavedCurrentContext saved_;  // initialised first: the previous context is captured before the switch
    bool ok_;
};

}  // namespace tavix::gl
