// Where the screen picture sits on the output, and the aspect it is drawn with. Pure; any thread.
// Output UV: 0..1 across and down the output, origin top-left.
#pragma once

#include "model/Geometry.h"
#include "model/RecordingProject.h"
#include "model/settings/FrameStyle.h"

namespace tavix {

struct ContentRect {
    Float2 origin{0, 0};
    Float2 size{1, 1};
    bool operator==(const ContentRect&) const = default;
};

// captureWidth / captureHeight of the recording, or 16/9 without a project or with captureHeight < 1.
double contentAspect(const RecordingProject* project);

// The picture fitted into a W x H pixel output keeping its aspect, centred, inset by the frame padding
// when the frame style is on; the whole output without a project or for an empty output.
ContentRect contentRect(const RecordingProject* project, const FrameStyle& frameStyle, double outputWidth,
                        double outputHeight);

}  // namespace tavix
