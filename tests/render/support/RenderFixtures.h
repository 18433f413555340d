// Small inputs shared by the compositor's tests: projects of a given capture size, solid and patterned
// RGBA pictures, and a frame source that hands out one picture.
#pragma once

#include "model/RecordingProject.h"
#include "model/effects/CameraPose.h"
#include "render/VideoFrameSource.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tavix::testing {

std::shared_ptr<RecordingProject> makeProject(int64_t captureWidth, int64_t captureHeight);

using Colour = std::array<uint8_t, 4>;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // top row first
    RgbaFrame frame() const;
};

Picture solidPicture(int width, int height, Colour colour);
// Top-left, top-right, bottom-left and bottom-right quarters in four colours.
Picture quadrantPicture(int width, int height, Colour topLeft, Colour topRight, Colour bottomLeft, Colour bottomRight);
// Left of `splitU` (a picture fraction) in `left`, the rest in `right`.
Picture verticalSplitPicture(int width, int height, double splitU, Colour left, Colour right);
// Opaque pixels of unrelated colours, so that sampling half a texel off shows in every pixel.
Picture noisePicture(int width, int height);

// A flat camera aimed at `target` (picture coordinates) at `framing`.
CameraPose poseAt(Float2 target, double framing);

// Hands out its picture once, then reports nothing new.
class StillFrameSource : public VideoFrameSource {
public:
    explicit StillFrameSource(Picture picture) : picture_(std::move(picture)) {}
    std::optional<RgbaFrame> newFrame(double) override;

private:
    Picture picture_;
    bool handedOut_ = false;
};

}  // namespace tavix::testing
