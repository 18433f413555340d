/*
 * Helpers for pixel tests of the render passes: events appended to a project, pixel lookup by
 * output UV, and colour comparison with a tolerance. The fixture's encode draws one frame with the
 * headless renderer into a cached framebuffer and reads the pixels back.
 */
#include "render/support/PassFixtures.h"

#include <algorithm>

namespace tavix::testing {

void addPointerEvent(RecordingProject& project, RecordedEvent::Kind kind, double t, std::optional<double> x,
                     std::optional<double> y) {
    RecordedEvent event;
    event.t = t;
    event.type = kind;
    event.x = x;
    event.y = y;
    project.events.push_back(event);
    // Clicks are also copied into project.clicks; moves go only into events.
    if (kind == RecordedEvent::Kind::click) project.clicks.push_back(event);
}

const uint8_t* pixelAt(const gl::PixelImage& image, double u, double v) {
    // Truncated and then clamped, so u = 1 lands on the last column; width 320 with u = 0.5 gives
    // x = 160.
    const int x = std::clamp(static_cast<int>(u * image.width), 0, image.width - 1);
    const int y = std::clamp(static_cast<int>(v * image.height), 0, image.height - 1);
    return image.at(x, y);
}

::testing::AssertionResult near(const uint8_t* p, Colour expected, int tolerance) {
    // Only the first three channels are compared; the first channel off by more than the tolerance
    // fails, with both colours printed.
    for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - expected[c]) > tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << ") expected (" << int(expected[0])
                   << "," << int(expected[1]) << "," << int(expected[2]) << ")";
    return ::testing::AssertionSuccess();
}

Matrix4f flatView() {
    Matrix4f m = Matrix4f::identity();
    m.m[0][0] = 2;
    m.m[1][1] = 2;
    return m;
}

void PassPixelTest::SetUp() {
    auto created = PreviewRenderer::createHeadless();
    ASSERT_TRUE(created) << created.error().detail;
    renderer = std::move(*created);
}

void PassPixelTest::TearDown() {
    // The framebuffer and the texture are released before the renderer they were drawn with.
    framebuffer.reset();
    frame.clear();
    renderer.reset();
}

gl::PixelImage PassPixelTest::encode(const Picture& screen, const CameraPose& pose, double t, int width, int height) {
    // Reused while the size matches, and recreated when the width or height changes.
    if (!framebuffer || framebuffer->width() != width || framebuffer->height() != height) {
        auto target = gl::GlFramebuffer::create(width, height);
        EXPECT_TRUE(target) << target.error().message;
        framebuffer.emplace(std::move(*target));
    }
    EXPECT_TRUE(frame.upload(screen.frame()));
    framebuffer->bind();
    // Cleared to opaque black, so any part of the output the frame does not cover reads black.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The same pose is passed for both pose arguments.
    renderer->encodeFrame(frame.texture(), pose, pose, t, renderer->contentRect(width, height), width, height);
    return gl::readPixels(*framebuffer);
}

}  // namespace tavix::testing
