#include "render/ExportFrameDraw.h"

#include <epoxy/gl.h>

namespace tavix {

FramePathChoice chooseFramePath(const PreviewRenderer& renderer, const CameraPose& pose, const CameraPose& previous,
                                const ContentRect& rect, int pictureWidth, int pictureHeight, int outputWidth,
                                int outputHeight, bool hasPlanes) {
    if (const char* why =
            renderer.whyNotPictureAsIs(pose, previous, rect, pictureWidth, pictureHeight, outputWidth, outputHeight))
        return {FramePath::compositor, why};
    if (hasPlanes) return {FramePath::planes, "the whole picture, unmoved, texel on pixel: its decoded planes"};
    return {FramePath::pictureAsIs, "the whole picture, unmoved, texel on pixel"};
}

bool drawExportPlanes(PreviewRenderer& renderer, OverlayPatchDrawer& patches, gl::GlFramebuffer& target,
                      media::I420Image& frame, const CameraPose& pose, const ContentRect& rect, double t) {
    return patches.draw(renderer, target, frame, pose, rect, t);
}

bool drawExportFrame(PreviewRenderer& renderer, gl::GlFramebuffer& target, const FramePathChoice& choice,
                     const RgbaFrame& picture, const std::function<gl::GlTexture*()>& pictureTexture,
                     const CameraPose& pose, const CameraPose& previous, double t, const ContentRect& rect) {
    const double width = target.width(), height = target.height();
    if (choice.path == FramePath::pictureAsIs && renderer.writePictureAsIs(target, picture)) {
        target.bind();
        renderer.encodeOverlays(pose, rect, t, width, height);
        return true;
    }
    gl::GlTexture* texture = pictureTexture();
    if (!texture) return false;
    target.bind();
    // The framed look paints every pixel (the backdrop around the opaque picture): nothing to clear.
    if (!renderer.settings().frameStyle.enabled) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    renderer.encodeFrame(texture, pose, previous, t, rect, width, height, &picture);
    return true;
}

}  // namespace tavix
