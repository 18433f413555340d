// What lies beneath the screen picture on every frame of an export, as YUV planes: the framed look's
// backdrop, or black without the frame style (what the export clears to). Drawn once by the compositor,
// read back and converted as the writer converts, then kept: the export's frames share one size and style.
//
// Thread: the export's, with the compositor's GL context current. Owns: the planes.
#pragma once

#include "platform/gl/GlFramebuffer.h"
#include "platform/media/I420Image.h"
#include "render/ContentRect.h"
#include "render/PreviewRenderer.h"

#include <optional>

namespace tavix {

class ExportBackdropPlanes {
public:
    // The planes for an output of the target's size (even width and height), drawn into `target` the first
    // time (its content is replaced then). Valid until the next call.
    const media::I420Image& planes(PreviewRenderer& renderer, gl::GlFramebuffer& target, const ContentRect& rect);

private:
    std::optional<media::I420Image> planes_;
};

}  // namespace tavix
