/*
 * Builds the small inputs the compositor tests share: a project of a given capture size whose path
 * names no real file, RGBA pictures painted pixel by pixel through one template, a camera pose,
 * and a frame source that hands out its picture once. A Picture owns its bytes, and frame() only
 * points into them, so the Picture must outlive any frame taken from it.
 */
#include "render/support/RenderFixtures.h"

namespace tavix::testing {

std::shared_ptr<RecordingProject> makeProject(int64_t captureWidth, int64_t captureHeight) {
    auto project = std::make_shared<RecordingProject>();
    project->url = "/nonexistent/20260101-120000.recording";
    project->meta.captureWidth = captureWidth;
    project->meta.captureHeight = captureHeight;
    return project;
}

// Rows are packed with no padding, so the stride is width * 4; a 320-wide picture has 1280-byte
// rows.
RgbaFrame Picture::frame() const { return RgbaFrame{width, height, width * 4, rgba.data(), nullptr}; }

namespace {

template <typename ColourAt>
Picture paint(int width, int height, ColourAt colourAt) {
    Picture picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Colour c = colourAt(x, y);
            // Pixel (x, y) starts at byte (y * width + x) * 4, so (2, 1) in a 4-wide picture
            // starts at byte 24.
            std::copy(c.begin(), c.end(), picture.rgba.begin() + (static_cast<size_t>(y) * width + x) * 4);
        }
    return picture;
}

}  // namespace

Picture solidPicture(int width, int height, Colour colour) {
    return paint(width, height, [&](int, int) { return colour; });
}

Picture quadrantPicture(int width, int height, Colour topLeft, Colour topRight, Colour bottomLeft, Colour bottomRight) {
    return paint(width, height, [&](int x, int y) {
        // Integer halving puts the middle column of an odd width on the right: for width 5,
        // columns 0-1 are left and 2-4 are right.
        const bool right = x >= width / 2;
        if (y < height / 2) return right ? topRight : topLeft;
        return right ? bottomRight : bottomLeft;
    });
}

Picture verticalSplitPicture(int width, int height, double splitU, Colour left, Colour right) {
    // Each pixel is judged by its centre: at width 4 and splitU 0.5, columns 0 and 1 (0.125,
    // 0.375) are left and column 2 (0.625) is right.
    return paint(width, height, [&](int x, int) { return (x + 0.5) / width < splitU ? left : right; });
}

Picture noisePicture(int width, int height) {
    uint32_t state = 0x9E3779B9u;
    return paint(width, height, [&](int, int) {
        state = state * 1664525u + 1013904223u;  // a fixed sequence: the same picture every run
        return Colour{static_cast<uint8_t>(state >> 24), static_cast<uint8_t>(state >> 16),
                      static_cast<uint8_t>(state >> 8), 255};
    });
}

CameraPose poseAt(Float2 target, double framing) {
    CameraPose pose;
    pose.target = target;
    pose.framing = framing;
    return pose;
}

std::optional<RgbaFrame> StillFrameSource::newFrame(double) {
    if (handedOut_) return std::nullopt;
    handedOut_ = true;
    return picture_.frame();
}

}  // namespace tavix::testing
