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

// Makes a context current for a scope and restores whatever EGL context the thread had before.
class ScopedCurrent {
public:
    explicit ScopedCurrent(GlContext& context);
    ~ScopedCurrent();
    ScopedCurrent(const ScopedCurrent&) = delete;
    ScopedCurrent& operator=(const ScopedCurrent&) = delete;
    bool ok() const { return ok_; }

private:
    void* previousDisplay_;
    void* previousDraw_;
    void* previousRead_;
    void* previousContext_;
    bool ok_;
};

}  // namespace tavix::gl
