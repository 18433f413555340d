/*
 * Fits the recording's aspect into the output as a centred rectangle in output UV, then shrinks it
 * by the frame padding.
 */
#include "render/ContentRect.h"

namespace tavix {

double contentAspect(const RecordingProject* project) {
    if (project && project->meta.captureHeight >= 1)
        return static_cast<double>(project->meta.captureWidth) / static_cast<double>(project->meta.captureHeight);
    return 16.0 / 9.0;
}

ContentRect contentRect(const RecordingProject* project, const FrameStyle& frameStyle, double outputWidth,
                        double outputHeight) {
    // The negated tests also turn NaN sizes away.
    if (!project || !(outputWidth > 0) || !(outputHeight > 0)) return {};
    const double outputAspect = outputWidth / outputHeight;
    const double pictureAspect = contentAspect(project);
    double width = 1, height = 1;
    // Example: a 4:3 picture on 1920 x 1080 gives width 1.333 / 1.778 = 0.75 and height 1; padding
    // 0.05 makes it 0.675 x 0.9 at origin (0.1625, 0.05).
    if (outputAspect < pictureAspect)
        height = outputAspect / pictureAspect;
    else
        width = pictureAspect / outputAspect;
    if (frameStyle.enabled) {
        width *= 1 - 2 * frameStyle.padding;
        height *= 1 - 2 * frameStyle.padding;
    }
    return ContentRect{{static_cast<float>((1 - width) / 2), static_cast<float>((1 - height) / 2)},
                       {static_cast<float>(width), static_cast<float>(height)}};
}

}  // namespace tavix
