// Shared by the tests of the cursor, ripple and picture-in-picture passes: pointer events added to a
// project, a headless renderer drawing one frame into an off-screen target, and pixel sampling with a
// small tolerance.
#pragma once

#include "platform/gl/GlFramebuffer.h"
#include "platform/gl/GlReadback.h"
#include "render/FrameTexture.h"
#include "render/PreviewRenderer.h"
#include "render/support/RenderFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace tavix::testing {

// Appends a click or move at time t to the project's events and to its list of that kind (times must
// not decrease across calls).
void addPointerEvent(RecordingProject& project, RecordedEvent::Kind kind, double t, std::optional<double> x,
                     std::optional<double> y);

// The pixel at output UV (u, v).
const uint8_t* pixelAt(const gl::PixelImage& image, double u, double v);
// Red, green and blue each within the tolerance (the output's alpha is not part of the picture).
::testing::AssertionResult near(const uint8_t* pixel, Colour expected, int tolerance = 3);

// The flat camera over the whole output: picture point (u, v) lands at output UV (u, v).
Matrix4f flatView();

class PassPixelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void setSettings(auto change) {
        RendererSettings settings = renderer->settings();
        change(settings);
        renderer->setSettings(settings);
    }

    // One frame through encodeFrame at time t over `screen`, as the export draws it.
    gl::PixelImage encode(const Picture& screen, const CameraPose& pose, double t, int width, int height);

    std::unique_ptr<PreviewRenderer> renderer;
    std::optional<gl::GlFramebuffer> framebuffer;
    FrameTexture frame;
};

}  // namespace tavix::testing
