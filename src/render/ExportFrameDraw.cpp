/*
 * Picks, for each output frame, which of four drawing paths it takes, then does that path's GL or
 * plane work. chooseFramePath runs first. Its choice goes to drawExportFrame for the GL paths or
 * to fillExportPlanes for the planes paths. The placement it finds travels inside the choice, so
 * it is computed once per frame.
 */
#include "render/ExportFrameDraw.h"

#include <epoxy/gl.h>

namespace tavix {

FramePathChoice chooseFramePath(const PreviewRenderer& renderer, const CameraPose& pose, const CameraPose& previous,
                                const ContentRect& rect, int pictureWidth, int pictureHeight, int outputWidth,
                                int outputHeight, bool hasPlanes) {
    // Any non-null reason means the picture cannot be copied as is. A planes placement is tried
    // next, and the compositor is used only when the frame has no planes or no placement fits.
    if (const char* why =
            renderer.whyNotPictureAsIs(pose, previous, rect, pictureWidth, pictureHeight, outputWidth, outputHeight)) {
        std::optional<PicturePlacement> placement;
        if (hasPlanes)
            placement = picturePlacement(renderer, pose, previous, rect, pictureWidth, pictureHeight, outputWidth,
                                         outputHeight);
        if (!placement) return {FramePath::compositor, why, std::nullopt};
        return {FramePath::placed, "a plain 2D placement: its decoded planes placed on the CPU", placement};
    }
    if (hasPlanes)
        return {FramePath::planes, "the whole picture, unmoved, texel on pixel: its decoded planes", std::nullopt};
    return {FramePath::pictureAsIs, "the whole picture, unmoved, texel on pixel", std::nullopt};
}

void fillExportPlanes(const FramePathChoice& choice, const media::I420Image& picture, const media::I420Image& beneath,
                      media::I420Image& output) {
    // Anything but a placed choice that carries a placement copies the decoded picture unchanged.
    if (choice.path != FramePath::placed || !choice.placement) {
        output = picture;
        return;
    }
    output = beneath;
    placePicture(picture, *choice.placement, output);
}

bool drawExportFrame(PreviewRenderer& renderer, gl::GlFramebuffer& target, const FramePathChoice& choice,
                     const RgbaFrame& picture, const std::function<gl::GlTexture*()>& pictureTexture,
                     const CameraPose& pose, const CameraPose& previous, double t, const ContentRect& rect) {
    const double width = target.width(), height = target.height();
    // writePictureAsIs may still refuse. The frame then falls through to the compositor route
    // below, which uploads the texture like any other frame.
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
