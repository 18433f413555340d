// A point in the GL command stream: everything issued before it is finished once it is signalled.
// Waiting on the fence of one frame lets the caller read that frame back while later frames are still
// being drawn; reading pixels without it may wait for all queued work.
// Thread: made, waited on and dropped with its context current on the calling thread. Move-only.
#pragma once

#include <epoxy/gl.h>

#include <utility>

namespace tavix::gl {

class GlFence {
public:
    GlFence() = default;
    // Inserts a fence after the commands issued so far and sends them to the GPU.
    static GlFence insert();

    GlFence(GlFence&& other) noexcept : sync_(std::exchange(other.sync_, nullptr)) {}
    GlFence& operator=(GlFence&& other) noexcept;
    GlFence(const GlFence&) = delete;
    GlFence& operator=(const GlFence&) = delete;
    ~GlFence() { reset(); }

    // Blocks until the work before the fence is done (at once without a fence). False when the driver
    // reports the wait failed; the caller then falls back on GL's own synchronisation.
    bool wait();
    void reset();

private:
    explicit GlFence(GLsync sync) : sync_(sync) {}
    GLsync sync_ = nullptr;
};

}  // namespace tavix::gl
