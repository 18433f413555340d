// The preview's screen pictures drawn minified: through mip levels made on the CPU, by the frame source
// beside its picture (the player, on its decoding thread) or by the renderer from the picture's pixels,
// which must look like the GPU's own levels.
#include "platform/gl/GlFramebuffer.h"
#include "platform/gl/GlReadback.h"
#include "render/FrameTexture.h"
#include "render/MipLevels.h"
#include "render/PreviewRenderer.h"
#include "render/support/RenderFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace tavix {
namespace {

constexpr int kPictureWidth = 480;
constexpr int kPictureHeight = 270;
constexpr int kOutputWidth = 160;  // the picture at about a third of its size: several levels sampled
constexpr int kOutputHeight = 90;

// Hands out its picture once, with the levels it was given.
class PictureWithLevels : public VideoFrameSource {
public:
    PictureWithLevels(testing::Picture picture, const MipLevels* levels)
        : picture_(std::move(picture)), levels_(levels) {}
    std::optional<RgbaFrame> newFrame(double) override {
        if (handedOut_) return std::nullopt;
        handedOut_ = true;
        RgbaFrame frame = picture_.frame();
        frame.levels = levels_;
        return frame;
    }

private:
    testing::Picture picture_;
    const MipLevels* levels_;
    bool handedOut_ = false;
};

class PreviewMipLevelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto created = PreviewRenderer::createHeadless();
        ASSERT_TRUE(created) << created.error().detail;
        renderer = std::move(*created);
        RendererSettings settings = renderer->settings();
        settings.frameStyle.enabled = true;  // rounded corners and a backdrop around the picture
        renderer->setSettings(settings);
        auto target = gl::GlFramebuffer::create(kOutputWidth, kOutputHeight);
        ASSERT_TRUE(target) << target.error().message;
        framebuffer.emplace(std::move(*target));
    }
    void TearDown() override {
        framebuffer.reset();
        gpuFrame.clear();
        renderer.reset();
    }

    gl::PixelImage drawPreview(const testing::Picture& picture, const MipLevels* levels) {
        renderer->loadProject(testing::makeProject(kPictureWidth, kPictureHeight),
                              std::make_shared<PictureWithLevels>(picture, levels));
        renderer->drawPreview(framebuffer->id(), kOutputWidth, kOutputHeight);
        return gl::readPixels(*framebuffer);
    }

    // The same frame with the levels made by the GPU (glGenerateMipmap), as the preview made them before.
    gl::PixelImage drawWithTheGpusLevels(const testing::Picture& picture) {
        renderer->loadProject(testing::makeProject(kPictureWidth, kPictureHeight), nullptr);
        EXPECT_TRUE(gpuFrame.upload(picture.frame()));
        framebuffer->bind();
        const float* c = PreviewRenderer::kClearColor;
        glClearColor(c[0], c[1], c[2], c[3]);
        glClear(GL_COLOR_BUFFER_BIT);
        const CameraPose pose = renderer->currentPose();
        renderer->encodeFrame(gpuFrame.texture(), pose, renderer->previousPose(pose), 0,
                              renderer->contentRect(kOutputWidth, kOutputHeight), kOutputWidth, kOutputHeight);
        return gl::readPixels(*framebuffer);
    }

    std::unique_ptr<PreviewRenderer> renderer;
    std::optional<gl::GlFramebuffer> framebuffer;
    FrameTexture gpuFrame;
};

int largestDifference(const gl::PixelImage& a, const gl::PixelImage& b) {
    EXPECT_EQ(a.pixels.size(), b.pixels.size());
    int largest = 0;
    for (size_t i = 0; i < std::min(a.pixels.size(), b.pixels.size()); ++i)
        largest = std::max(largest, std::abs(a.pixels[i] - b.pixels[i]));
    return largest;
}

TEST_F(PreviewMipLevelsTest, APictureDrawnMinifiedLooksLikeItDidThroughTheGpusLevels) {
    const testing::Picture picture = testing::noisePicture(kPictureWidth, kPictureHeight);
    const gl::PixelImage byGpu = drawWithTheGpusLevels(picture);
    MipLevels madeBySource;
    madeBySource.buildFullChain(picture.frame());
    const gl::PixelImage bySource = drawPreview(picture, &madeBySource);
    const gl::PixelImage byRenderer = drawPreview(picture, nullptr);
    EXPECT_EQ(bySource.pixels, byRenderer.pixels) << "the same levels, wherever they were made";
    // The CPU's box filter rounds its averages a little differently from the GPU's, and on noise (the worst
    // case) that adds up over the halvings to a few levels of 255; nothing more.
    EXPECT_LE(largestDifference(bySource, byGpu), 4);
}

TEST_F(PreviewMipLevelsTest, TheLevelsTheSourceMadeAreTheOnesSampled) {
    // Levels of another picture (blue) handed out with a white one: the drawing thread made none itself.
    MipLevels blue;
    blue.buildFullChain(testing::solidPicture(kPictureWidth, kPictureHeight, {0, 0, 255, 255}).frame());
    const gl::PixelImage drawn =
        drawPreview(testing::solidPicture(kPictureWidth, kPictureHeight, {255, 255, 255, 255}), &blue);
    const uint8_t* centre = drawn.at(kOutputWidth / 2, kOutputHeight / 2);
    EXPECT_LE(centre[0], 3);
    EXPECT_GE(centre[2], 252);
    // Levels of a picture of another size are not used.
    MipLevels small;
    small.buildFullChain(testing::solidPicture(64, 36, {0, 0, 255, 255}).frame());
    const gl::PixelImage white =
        drawPreview(testing::solidPicture(kPictureWidth, kPictureHeight, {255, 255, 255, 255}), &small);
    EXPECT_GE(white.at(kOutputWidth / 2, kOutputHeight / 2)[0], 252);
}

}  // namespace
}  // namespace tavix
