/*
 * Creates OpenGL 3.3 core contexts that need no surface and no config on one process-wide
 * surfaceless EGL display, and switches which context is current on the calling thread.
 * surfacelessDisplay() sets the display up on first use under std::call_once and keeps either the
 * display or the reason it failed; create, the destructor, makeCurrent and release all reach the
 * display through it. SavedCurrentContext records the thread's current display, surfaces and
 * context so that ScopedCurrent can put them back.
 */
#include "platform/gl/GlContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace tavix::gl {
namespace {

// eglGetError reports the calling thread's last EGL error, so this must run straight after the
// failing call and before any other EGL call; a long `what` is cut to fit the 96 bytes.
std::string eglErrorText(const char* what) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (EGL error 0x%04x)", what, static_cast<unsigned>(eglGetError()));
    return text;
}

// The surfaceless display is initialised once per process and never terminated: terminating it would
// invalidate every other context of the process, including one an export thread is drawing with.
struct SurfacelessDisplay {
    EGLDisplay display = EGL_NO_DISPLAY;
    std::string error;
};

// A failure is remembered as well, so every later create() returns the same error without trying
// again.
const SurfacelessDisplay& surfacelessDisplay() {
    static SurfacelessDisplay result;
    static std::once_flag once;
    std::call_once(once, [] {
        // Queried on EGL_NO_DISPLAY because the platform is a client extension, which is known
        // before any display exists.
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
            result.error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
            return;
        }
        EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY) {
            result.error = eglErrorText("eglGetPlatformDisplayEXT");
            return;
        }
        EGLint major = 0, minor = 0;
        if (!eglInitialize(display, &major, &minor)) {
            result.error = eglErrorText("eglInitialize");
            return;
        }
        result.display = display;
    });
    return result;
}

}  // namespace

std::expected<std::unique_ptr<GlContext>, GlError> GlContext::create() {
    const SurfacelessDisplay& surfaceless = surfacelessDisplay();
    if (surfaceless.display == EGL_NO_DISPLAY) return std::unexpected(GlError{surfaceless.error});
    EGLDisplay display = surfaceless.display;
    // surfaceless_context allows EGL_NO_SURFACE in eglMakeCurrent, and no_config_context allows
    // EGL_NO_CONFIG_KHR in eglCreateContext; both are used below.
    if (!epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context") ||
        !epoxy_has_egl_extension(display, "EGL_KHR_no_config_context"))
        return std::unexpected(GlError{"EGL lacks EGL_KHR_surfaceless_context or EGL_KHR_no_config_context"});
    // The bound API is per thread and decides that this thread's eglCreateContext makes a desktop
    // OpenGL context rather than an OpenGL ES one.
    if (!eglBindAPI(EGL_OPENGL_API)) return std::unexpected(GlError{eglErrorText("eglBindAPI(OpenGL)")});
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) return std::unexpected(GlError{eglErrorText("eglCreateContext(OpenGL 3.3 core)")});
    // From here the GlContext owns the EGL context, so a failed makeCurrent destroys it in the
    // destructor on the way out.
    std::unique_ptr<GlContext> result(new GlContext(context));
    if (!result->makeCurrent()) return std::unexpected(GlError{eglErrorText("eglMakeCurrent")});
    return result;
}

GlContext::~GlContext() {
    EGLDisplay display = surfacelessDisplay().display;
    // Unbinds only when the context is current on this thread before destroying it.
    if (isCurrent()) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context_);
}

bool GlContext::makeCurrent() {
    return eglMakeCurrent(surfacelessDisplay().display, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

void GlContext::release() {
    if (isCurrent()) eglMakeCurrent(surfacelessDisplay().display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// Compares only with the context current on the calling thread.
bool GlContext::isCurrent() const { return eglGetCurrentContext() == context_; }

SavedCurrentContext::SavedCurrentContext()
    : display_(eglGetCurrentDisplay()),
      draw_(eglGetCurrentSurface(EGL_DRAW)),
      read_(eglGetCurrentSurface(EGL_READ)),
      context_(eglGetCurrentContext()) {}

SavedCurrentContext::~SavedCurrentContext() {
    // With no previous context, whatever was made current since then (on the thread's current
    // display) is unbound.
    if (context_ != EGL_NO_CONTEXT)
        eglMakeCurrent(display_, draw_, read_, context_);
    else if (eglGetCurrentContext() != EGL_NO_CONTEXT)
        eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

}  // namespace tavix::gl
