// The preview's screen pictures drawn minified: through mip levels made on the CPU, by the frame source
// beside its picture (the player, on its decoding thread) or by the renderer from the picture's pixels,
// which must look like the GPU's own levels; and a picture whose level 0 is never read goes up as its
// levels alone, to the same pixels.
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

// Hands out its picture once (again when asked to), with the levels it was given.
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
    void handOutAgain() override { handedOut_ = false; }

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
        useTarget(kOutputWidth, kOutputHeight);
    }
    void useTarget(int width, int height) {
        auto target = gl::GlFramebuffer::create(width, height);
        ASSERT_TRUE(target) << target.error().message;
        framebuffer.emplace(std::move(*target));
    }
    void setFramed(bool framed) {
        RendererSettings settings = renderer->settings();
        settings.frameStyle.enabled = framed;
        renderer->setSettings(settings);
    }
    int width() const { return framebuffer->width(); }
    int height() const { return framebuffer->height(); }
    void TearDown() override {
        framebuffer.reset();
        wholeFrame.clear();
        renderer.reset();
    }

    gl::PixelImage drawPreview(const testing::Picture& picture, const MipLevels* levels) {
        renderer->loadProject(testing::makeProject(picture.width, picture.height),
                              std::make_shared<PictureWithLevels>(picture, levels));
        return drawAgain();
    }
    // The next preview frame from the source bound last.
    gl::PixelImage drawAgain() {
        renderer->drawPreview(framebuffer->id(), width(), height());
        return gl::readPixels(*framebuffer);
    }
    bool levelZeroUploaded() { return renderer->lastFrameTexture()->samplesLevelZero(); }

    // The same frame from the picture uploaded whole, its levels made by the GPU (glGenerateMipmap, as the
    // preview made them before), or with `levels`, from those.
    gl::PixelImage drawWholePicture(const testing::Picture& picture, const MipLevels* levels = nullptr) {
        renderer->loadProject(testing::makeProject(picture.width, picture.height), nullptr);
        EXPECT_TRUE(wholeFrame.upload(picture.frame()));
        framebuffer->bind();
        const float* c = PreviewRenderer::kClearColor;
        glClearColor(c[0], c[1], c[2], c[3]);
        glClear(GL_COLOR_BUFFER_BIT);
        const CameraPose pose = renderer->currentPose();
        RgbaFrame pixels = picture.frame();
        pixels.levels = levels;
        renderer->encodeFrame(wholeFrame.texture(), pose, renderer->previousPose(pose), 0,
                              renderer->contentRect(width(), height()), width(), height(), levels ? &pixels : nullptr);
        return gl::readPixels(*framebuffer);
    }

    std::unique_ptr<PreviewRenderer> renderer;
    std::optional<gl::GlFramebuffer> framebuffer;
    FrameTexture wholeFrame;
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
    const gl::PixelImage byGpu = drawWholePicture(picture);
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

TEST_F(PreviewMipLevelsTest, APictureNeverSampledAtLevelZeroGoesUpAsItsLevelsToTheSamePixels) {
    const testing::Picture picture = testing::noisePicture(kPictureWidth, kPictureHeight);
    MipLevels levels;
    levels.buildFullChain(picture.frame());
    struct Case {
        const char* name;
        bool framed;
        int width, height;
        bool levelZero;  // uploaded
    };
    for (const Case& c : {Case{"framed, about a third of its size", true, 160, 90, false},
                          Case{"plain, a little under half its size", false, 232, 130, false},
                          Case{"plain, a little over half its size", false, 250, 141, true},
                          Case{"plain, its own size", false, kPictureWidth, kPictureHeight, true}}) {
        SCOPED_TRACE(c.name);
        setFramed(c.framed);
        useTarget(c.width, c.height);
        const gl::PixelImage drawn = drawPreview(picture, &levels);
        EXPECT_EQ(levelZeroUploaded(), c.levelZero);
        // The very pixels of the picture uploaded whole and sampled through the same levels.
        EXPECT_EQ(drawn.pixels, drawWholePicture(picture, &levels).pixels);
    }
}

TEST_F(PreviewMipLevelsTest, APictureUploadedAsItsLevelsIsTakenAgainWholeWhenDrawnLarger) {
    const testing::Picture picture = testing::noisePicture(kPictureWidth, kPictureHeight);
    MipLevels levels;
    levels.buildFullChain(picture.frame());
    setFramed(false);
    useTarget(kPictureWidth / 3, kPictureHeight / 3);
    drawPreview(picture, &levels);
    ASSERT_FALSE(levelZeroUploaded());
    // The window grows with the same picture on show (paused, say): the next frame shows it whole.
    useTarget(kPictureWidth, kPictureHeight);
    const gl::PixelImage grown = drawAgain();
    EXPECT_TRUE(levelZeroUploaded());
    EXPECT_EQ(grown.pixels, drawWholePicture(picture).pixels);
}

}  // namespace
}  // namespace tavix
