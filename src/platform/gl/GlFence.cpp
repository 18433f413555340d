#include "platform/gl/GlFence.h"

namespace tavix::gl {
namespace {

// One wait's limit; the wait repeats until the fence is signalled, so this only bounds each call.
constexpr GLuint64 kWaitSliceNs = 100'000'000;

}  // namespace

GlFence GlFence::insert() {
    GlFence fence(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    glFlush();
    return fence;
}

GlFence& GlFence::operator=(GlFence&& other) noexcept {
    if (this != &other) {
        reset();
        sync_ = std::exchange(other.sync_, nullptr);
    }
    return *this;
}

bool GlFence::wait() {
    if (!sync_) return true;
    for (;;) {
        const GLenum result = glClientWaitSync(sync_, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitSliceNs);
        if (result == GL_ALREADY_SIGNALED || result == GL_CONDITION_SATISFIED) return true;
        if (result != GL_TIMEOUT_EXPIRED) return false;
    }
}

void GlFence::reset() {
    if (sync_) glDeleteSync(std::exchange(sync_, nullptr));
}

}  // namespace tavix::gl
