// The compositor drawing real frames on Mesa: points of the output sampled with a small tolerance.
#include "platform/gl/GlFramebuffer.h"
#include "platform/gl/GlReadback.h"
#include "render/FrameTexture.h"
#include "render/BackdropPass.h"
#include "render/ScissorBands.h"
#include "render/FramePass.h"
#include "render/PreviewRenderer.h"
#include "render/RenderPipelines.h"
#include "render/support/RenderFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tavix {
namespace {

using testing::Colour;

constexpr Colour kRed{255, 0, 0, 255};
constexpr Colour kGreen{0, 255, 0, 255};
constexpr Colour kBlue{0, 0, 255, 255};
constexpr Colour kYellow{255, 255, 0, 255};
constexpr Colour kWhite{255, 255, 255, 255};
constexpr Colour kBlack{0, 0, 0, 255};
constexpr Colour kMagenta{255, 0, 255, 255};
constexpr Colour kClear{20, 20, 20, 255};  // 0.078 of 255

Colour fromRgba(const Rgba& c) {
    const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(v * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

class CompositorPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto created = PreviewRenderer::createHeadless();
        ASSERT_TRUE(created) << created.error().detail;
        renderer = std::move(*created);
    }
    void TearDown() override {
        framebuffer.reset();
        frame.clear();
        renderer.reset();
    }

    void makeTarget(int width, int height) {
        auto target = gl::GlFramebuffer::create(width, height);
        ASSERT_TRUE(target) << target.error().message;
        framebuffer.emplace(std::move(*target));
    }

    gl::PixelImage drawPreview(int width, int height) {
        makeTarget(width, height);
        renderer->drawPreview(framebuffer->id(), width, height);
        return gl::readPixels(*framebuffer);
    }

    void setSettings(auto change) {
        RendererSettings settings = renderer->settings();
        change(settings);
        renderer->setSettings(settings);
    }

    // One frame through encodeFrame with explicit poses, as the export draws it.
    // With `withPixels`, the picture's mip levels (when needed) are made on the CPU from its pixels.
    gl::PixelImage encode(const testing::Picture& picture, const CameraPose& pose, const CameraPose& previous,
                          int width, int height, bool withPixels = false) {
        makeTarget(width, height);
        EXPECT_TRUE(frame.upload(picture.frame()));
        framebuffer->bind();
        glClearColor(PreviewRenderer::kClearColor[0], PreviewRenderer::kClearColor[1], PreviewRenderer::kClearColor[2],
                     PreviewRenderer::kClearColor[3]);
        glClear(GL_COLOR_BUFFER_BIT);
        const RgbaFrame pixels = picture.frame();
        renderer->encodeFrame(frame.texture(), pose, previous, 0, renderer->contentRect(width, height), width, height,
                              withPixels ? &pixels : nullptr);
        return gl::readPixels(*framebuffer);
    }

    std::unique_ptr<PreviewRenderer> renderer;
    std::optional<gl::GlFramebuffer> framebuffer;
    FrameTexture frame;
};

// The pixel at output UV (u, v).
const uint8_t* pixelAt(const gl::PixelImage& image, double u, double v) {
    const int x = std::clamp(static_cast<int>(u * image.width), 0, image.width - 1);
    const int y = std::clamp(static_cast<int>(v * image.height), 0, image.height - 1);
    return image.at(x, y);
}

::testing::AssertionResult near(const uint8_t* p, Colour expected, int tolerance = 3) {
    for (int c = 0; c < 4; ++c)
        if (std::abs(p[c] - expected[c]) > tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << "," << int(p[3]) << ") expected ("
                   << int(expected[0]) << "," << int(expected[1]) << "," << int(expected[2]) << "," << int(expected[3])
                   << ")";
    return ::testing::AssertionSuccess();
}

CameraPose poseAt(Float2 target, double framing) {
    CameraPose pose;
    pose.target = target;
    pose.framing = framing;
    return pose;
}

TEST_F(CompositorPixelTest, ClearColourWithoutAProject) {
    const gl::PixelImage image = drawPreview(64, 36);
    for (auto [u, v] : {std::pair{0.0, 0.0}, {0.5, 0.5}, {0.99, 0.99}}) EXPECT_TRUE(near(pixelAt(image, u, v), kClear));
}

TEST_F(CompositorPixelTest, BackdropGradientRunsFromColourAToColourB) {
    setSettings([](RendererSettings& s) { s.frameStyle.enabled = true; });
    renderer->loadProject(testing::makeProject(1920, 1080),
                          std::make_shared<testing::StillFrameSource>(testing::solidPicture(64, 36, kWhite)));
    const FrameStyle style = renderer->settings().frameStyle;
    gl::PixelImage image = drawPreview(320, 180);
    EXPECT_TRUE(near(image.at(0, 0), fromRgba(style.colorA)));
    EXPECT_TRUE(near(image.at(319, 179), fromRgba(style.colorB)));
    EXPECT_TRUE(near(pixelAt(image, 0.5, 0.5), kWhite));

    setSettings([](RendererSettings& s) { s.frameStyle.background = FrameStyle::Background::solid; });
    image = drawPreview(320, 180);
    EXPECT_TRUE(near(image.at(0, 0), fromRgba(style.colorA)));
    EXPECT_TRUE(near(image.at(319, 179), fromRgba(style.colorA)));
}

TEST_F(CompositorPixelTest, BackdropAloneBeforeTheFirstScreenFrame) {
    setSettings([](RendererSettings& s) { s.frameStyle.enabled = true; });
    const gl::PixelImage image = drawPreview(320, 180);
    EXPECT_TRUE(near(image.at(0, 0), fromRgba(renderer->settings().frameStyle.colorA), 12));
    EXPECT_FALSE(near(pixelAt(image, 0.5, 0.5), kClear));
}

TEST_F(CompositorPixelTest, PillarboxesA16By10CaptureIn16By9) {
    // 2880x1800 into 1920x1080: the picture spans x 0.05 .. 0.95 and the full height.
    renderer->loadProject(testing::makeProject(2880, 1800),
                          std::make_shared<testing::StillFrameSource>(testing::solidPicture(288, 180, kRed)));
    const gl::PixelImage image = drawPreview(1920, 1080);
    EXPECT_TRUE(near(pixelAt(image, 0.04, 0.5), kClear));
    EXPECT_TRUE(near(pixelAt(image, 0.06, 0.5), kRed));
    EXPECT_TRUE(near(pixelAt(image, 0.5, 0.0), kRed));
    EXPECT_TRUE(near(pixelAt(image, 0.5, 0.9999), kRed));
    EXPECT_TRUE(near(pixelAt(image, 0.94, 0.5), kRed));
    EXPECT_TRUE(near(pixelAt(image, 0.96, 0.5), kClear));
}

TEST_F(CompositorPixelTest, FramePaddingInsetsThePictureWithRoundedCorners) {
    // Padding 0.07: the picture spans pixels 134.4 .. 1785.6 across and 75.6 .. 1004.4 down; corner radius
    // 0.02 of its height is 18.6 pixels.
    setSettings([](RendererSettings& s) { s.frameStyle.enabled = true; });
    renderer->loadProject(testing::makeProject(1920, 1080),
                          std::make_shared<testing::StillFrameSource>(testing::solidPicture(192, 108, kWhite)));
    const gl::PixelImage image = drawPreview(1920, 1080);
    EXPECT_TRUE(near(image.at(137, 540), kWhite));       // just inside the left edge
    EXPECT_FALSE(near(image.at(131, 540), kWhite, 60));  // just outside: backdrop
    EXPECT_TRUE(near(image.at(960, 78), kWhite));        // just inside the top edge
    EXPECT_FALSE(near(image.at(960, 73), kWhite, 60));
    EXPECT_TRUE(near(image.at(137, 200), kWhite));
    EXPECT_FALSE(near(image.at(137, 78), kWhite, 60));  // the rounded corner leaves the backdrop
    EXPECT_TRUE(near(image.at(160, 100), kWhite));      // inside the arc
}

TEST_F(CompositorPixelTest, FramingTwoShowsTheQuadrantsAroundTheTarget) {
    renderer->loadProject(
        testing::makeProject(1920, 1080),
        std::make_shared<testing::StillFrameSource>(testing::quadrantPicture(64, 36, kRed, kGreen, kBlue, kYellow)));
    setSettings([](RendererSettings& s) {
        s.manualZoom = true;
        s.zoomLevel = 2;
    });
    gl::PixelImage image = drawPreview(320, 180);
    EXPECT_TRUE(near(pixelAt(image, 0.1, 0.1), kRed));
    EXPECT_TRUE(near(pixelAt(image, 0.9, 0.1), kGreen));
    EXPECT_TRUE(near(pixelAt(image, 0.1, 0.9), kBlue));
    EXPECT_TRUE(near(pixelAt(image, 0.9, 0.9), kYellow));

    // Aimed at the top-left quarter's centre, the output shows that quarter only.
    setSettings([](RendererSettings& s) { s.zoomCenter = {0.25f, 0.25f}; });
    image = drawPreview(320, 180);
    for (auto [u, v] : {std::pair{0.02, 0.02}, {0.9, 0.02}, {0.02, 0.9}, {0.9, 0.9}})
        EXPECT_TRUE(near(pixelAt(image, u, v), kRed)) << u << "," << v;
}

TEST_F(CompositorPixelTest, TopOfTheSourceIsTheTopOfTheOutputAlsoThroughTheLens) {
    const testing::Picture picture = testing::quadrantPicture(64, 36, kRed, kRed, kBlue, kBlue);
    CameraPose tilted = poseAt({0.5f, 0.5f}, 1.2);
    tilted.yaw = 12;
    tilted.pitch = 6;
    for (const CameraPose& pose : {poseAt({0.5f, 0.5f}, 1), tilted}) {
        const gl::PixelImage image = encode(picture, pose, pose, 160, 90);
        EXPECT_TRUE(near(image.at(80, 0), kRed)) << pose.yaw;
        EXPECT_TRUE(near(image.at(80, 89), kBlue)) << pose.yaw;
    }
}

// Pixels along the middle row that are neither the dark nor the light side of the edge.
int intermediatePixels(const gl::PixelImage& image) {
    int count = 0;
    for (int x = 0; x < image.width; ++x) {
        const int value = image.at(x, image.height / 2)[0];
        if (value > 20 && value < 235) ++count;
    }
    return count;
}

TEST_F(CompositorPixelTest, MotionBlurSmearsAnEdgeAlongTheMotion) {
    // A black/white edge at u = 0.5 seen at framing 2; between the two poses it moves 64 output pixels.
    const testing::Picture picture = testing::verticalSplitPicture(320, 180, 0.5, kBlack, kWhite);
    CameraPose current = poseAt({0.55f, 0.5f}, 2);
    current.motionBlur = 1;
    CameraPose previous = poseAt({0.45f, 0.5f}, 2);

    setSettings([](RendererSettings& s) { s.motionBlurEnabled = false; });
    gl::PixelImage image = encode(picture, current, previous, 320, 180);
    EXPECT_LE(intermediatePixels(image), 2);
    EXPECT_TRUE(near(image.at(120, 90), kBlack));
    EXPECT_TRUE(near(image.at(136, 90), kWhite));

    setSettings([](RendererSettings& s) { s.motionBlurEnabled = true; });
    image = encode(picture, current, previous, 320, 180);
    EXPECT_GE(intermediatePixels(image), 40);
    // Values rise along the motion from the dark side to the light side.
    EXPECT_LT(image.at(135, 90)[0], image.at(160, 90)[0]);
    EXPECT_LT(image.at(160, 90)[0], image.at(185, 90)[0]);
    // Still sharp when the previous pose is the current one (paused).
    image = encode(picture, current, current, 320, 180);
    EXPECT_LE(intermediatePixels(image), 2);
}

TEST_F(CompositorPixelTest, AStillFrameIsTheSameWithOrWithoutTheBlurSamples) {
    // Blur on and a camera moved by far less than a pixel runs the full frame shader with one sample per
    // pixel; blur off draws through its still build. Both must give the very same bytes: framed, tilted and
    // minified (mip levels).
    const testing::Picture picture = testing::quadrantPicture(320, 180, kRed, kGreen, kBlue, kYellow);
    CameraPose tilted = poseAt({0.4f, 0.6f}, 1.1);
    tilted.yaw = 10;
    tilted.pitch = -5;
    tilted.motionBlur = 1;
    CameraPose nudged = tilted;
    nudged.yaw += 0.001;
    gl::PixelImage images[2];
    for (bool blur : {true, false}) {
        setSettings([&](RendererSettings& s) {
            s.frameStyle.enabled = true;
            s.motionBlurEnabled = blur;
        });
        images[blur ? 0 : 1] = encode(picture, tilted, blur ? nudged : tilted, 200, 112);
    }
    EXPECT_TRUE(frame.texture()->hasMipmaps());
    EXPECT_EQ(images[0].pixels, images[1].pixels);
}

TEST_F(CompositorPixelTest, APoseThatCannotBeSolvedDrawsNoPicture) {
    CameraPose unsolvable = poseAt({0.5f, 0.5f}, 1);
    unsolvable.fov = std::numeric_limits<double>::quiet_NaN();
    const gl::PixelImage image = encode(testing::solidPicture(32, 18, kRed), unsolvable, unsolvable, 64, 36);
    EXPECT_TRUE(near(pixelAt(image, 0.5, 0.5), kClear));
}

TEST_F(CompositorPixelTest, AnEmptyOutputSizeDrawsOnlyTheClearColour) {
    setSettings([](RendererSettings& s) { s.frameStyle.enabled = true; });
    renderer->loadProject(testing::makeProject(1920, 1080),
                          std::make_shared<testing::StillFrameSource>(testing::solidPicture(16, 9, kRed)));
    makeTarget(16, 9);
    glViewport(0, 0, 16, 9);
    renderer->drawPreview(framebuffer->id(), 0, 0);
    EXPECT_TRUE(near(gl::readPixels(*framebuffer).at(8, 4), kClear));
}

TEST_F(CompositorPixelTest, MipLevelsOnlyWhenThePictureIsDrawnSmaller) {
    const testing::Picture picture = testing::solidPicture(320, 180, kWhite);
    encode(picture, poseAt({0.5f, 0.5f}, 1), poseAt({0.5f, 0.5f}, 1), 320, 180);
    EXPECT_FALSE(frame.texture()->hasMipmaps());
    encode(picture, poseAt({0.5f, 0.5f}, 1), poseAt({0.5f, 0.5f}, 1), 160, 90);
    EXPECT_TRUE(frame.texture()->hasMipmaps());
}

TEST_F(CompositorPixelTest, MipLevelsMadeFromThePixelsLookLikeTheGpusOwn) {
    // Fine detail drawn at a third of its size through the lens, so several levels are sampled; the
    // levels made on the CPU round their averages a little differently from the GPU's (the differences
    // add up a little over the halvings), nothing more.
    const testing::Picture picture = testing::noisePicture(480, 270);
    CameraPose tilted = poseAt({0.5f, 0.5f}, 1);
    tilted.yaw = 15;
    const gl::PixelImage byGpu = encode(picture, tilted, tilted, 160, 90);
    const gl::PixelImage byCpu = encode(picture, tilted, tilted, 160, 90, true);
    EXPECT_EQ(frame.texture()->mipMaxLevel(), frame.texture()->fullChainLevels());
    ASSERT_EQ(byGpu.pixels.size(), byCpu.pixels.size());
    int largest = 0;
    for (size_t i = 0; i < byGpu.pixels.size(); ++i)
        largest = std::max(largest, std::abs(byGpu.pixels[i] - byCpu.pixels[i]));
    EXPECT_LE(largest, 3);
}

TEST_F(CompositorPixelTest, APictureShownAsIsIsItsOwnDrawing) {
    // Writing the picture into the target and drawing only the overlays must give what clearing and
    // drawing it gives, texel for texel (a half-texel slip would mix neighbours of unrelated colours).
    const testing::Picture picture = testing::noisePicture(320, 180);
    const CameraPose unit = poseAt({0.5f, 0.5f}, 1);
    const ContentRect rect = renderer->contentRect(320, 180);
    ASSERT_TRUE(renderer->drawsPictureAsIs(unit, unit, rect, 320, 180, 320, 180));
    const gl::PixelImage drawn = encode(picture, unit, unit, 320, 180);
    makeTarget(320, 180);
    ASSERT_TRUE(renderer->writePictureAsIs(*framebuffer, picture.frame()));
    framebuffer->bind();
    renderer->encodeOverlays(unit, rect, 0, 320, 180);
    EXPECT_EQ(gl::readPixels(*framebuffer).pixels, drawn.pixels);
    EXPECT_FALSE(renderer->writePictureAsIs(*framebuffer, testing::noisePicture(160, 90).frame()));
}

TEST_F(CompositorPixelTest, OnlyAWholeUnmovedUnframedPictureIsShownAsIs) {
    struct Case {
        const char* name;
        double framing = 1;
        double yaw = 0;
        float previousTargetX = 0.5f;  // the camera moved when this is not 0.5
        bool frameStyle = false;
        bool motionBlur = true;
        int outputWidth = 320;
        int64_t captureWidth = 1920;  // a 16:10 capture (2880 wide) is pillarboxed in 16:9
        bool asIs = false;
    };
    const Case cases[] = {
        {.name = "whole picture, unmoved", .asIs = true},
        {.name = "moved, blur off", .previousTargetX = 0.4f, .motionBlur = false, .asIs = true},
        {.name = "moved, blurred", .previousTargetX = 0.4f},
        {.name = "zoomed", .framing = 1.5},
        {.name = "through the lens", .yaw = 5},
        {.name = "framed", .frameStyle = true},
        {.name = "scaled to the output", .outputWidth = 160},
        {.name = "pillarboxed", .captureWidth = 2880},
    };
    for (const Case& c : cases) {
        setSettings([&](RendererSettings& s) {
            s.frameStyle.enabled = c.frameStyle;
            s.motionBlurEnabled = c.motionBlur;
        });
        renderer->loadProject(testing::makeProject(c.captureWidth, 1080), nullptr);
        CameraPose pose = poseAt({0.5f, 0.5f}, c.framing);
        pose.yaw = c.yaw;
        pose.motionBlur = 1;
        const CameraPose previous = poseAt({c.previousTargetX, 0.5f}, c.framing);
        const int outputHeight = c.outputWidth * 9 / 16;
        const ContentRect rect = renderer->contentRect(c.outputWidth, outputHeight);
        EXPECT_EQ(renderer->drawsPictureAsIs(pose, previous, rect, 320, 180, c.outputWidth, outputHeight), c.asIs)
            << c.name;
    }
}

TEST_F(CompositorPixelTest, UnclippedBuildsDrawTheSameBytesWhereTheClipKeepsEveryPixel) {
    // Square corners around the whole output: the clip keeps every pixel, so the builds without it (and
    // without blending) must draw the very same bytes, moving and still, zoomed and through the lens.
    auto pipelines = RenderPipelines::build();
    ASSERT_TRUE(pipelines) << pipelines.error().detail;
    ASSERT_TRUE(frame.upload(testing::noisePicture(320, 180).frame()));
    const ContentRect rect = renderer->contentRect(320, 180);
    ASSERT_TRUE(coversEveryPixelCentre(rect, 320, 180));
    CameraPose tilted = poseAt({0.4f, 0.6f}, 1.2);
    tilted.yaw = 12;
    for (const CameraPose& pose : {poseAt({0.3f, 0.6f}, 1.3), tilted}) {
        CameraPose previous = pose;
        previous.target.x += 0.03f;
        const std::optional<Matrix4f> mvp = renderer->makeMVP(pose, rect.origin, rect.size, 320.0 / 180);
        const std::optional<Matrix4f> previousMvp = renderer->makeMVP(previous, rect.origin, rect.size, 320.0 / 180);
        ASSERT_TRUE(mvp && previousMvp);
        const FrameUniforms uniforms = frameUniforms(*mvp, *previousMvp, 1, 0, rect, 320, 180);
        const auto draw = [&](const RenderPipeline& pipeline) {
            makeTarget(320, 180);
            framebuffer->bind();
            glClearColor(0.1f, 0.2f, 0.3f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            pipelines->beginFrame();
            pipeline.draw(uniforms, frame.texture());
            return gl::readPixels(*framebuffer);
        };
        EXPECT_EQ(draw(pipelines->frameUnclippedPSO).pixels, draw(pipelines->framePSO).pixels) << pose.yaw;
        EXPECT_EQ(draw(pipelines->frameUnclippedStillPSO).pixels, draw(pipelines->frameStillPSO).pixels) << pose.yaw;
    }
}

TEST_F(CompositorPixelTest, TheBackdropAroundAHoleIsTheWholeBackdropButTheHole) {
    auto pipelines = RenderPipelines::build();
    ASSERT_TRUE(pipelines) << pipelines.error().detail;
    FrameStyle style;
    style.enabled = true;
    style.background = FrameStyle::Background::gradient;
    style.shadow = 1;
    const BackdropUniforms uniforms = backdropUniforms(style, {{0.1f, 0.1f}, {0.8f, 0.8f}}, 64, 36);
    const auto draw = [&](std::optional<PixelBox> hole) {
        makeTarget(64, 36);
        framebuffer->bind();
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        pipelines->beginFrame();
        if (hole)
            drawAroundHole(*hole, {0, 0, 64, 36}, 36, [&] { pipelines->backdropPSO.draw(uniforms, nullptr); });
        else
            pipelines->backdropPSO.draw(uniforms, nullptr);
        return gl::readPixels(*framebuffer);
    };
    const gl::PixelImage whole = draw(std::nullopt);
    const PixelBox hole{10, 5, 50, 30};
    const gl::PixelImage around = draw(hole);
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inHole = x >= hole.left && x < hole.right && y >= hole.top && y < hole.bottom;
            const uint8_t* expected = inHole ? kMagenta.data() : whole.at(x, y);
            ASSERT_TRUE(std::equal(expected, expected + 4, around.at(x, y))) << x << "," << y;
        }
}

TEST_F(CompositorPixelTest, AFramedPictureDrawnInPartsIsTheWholeDrawing) {
    // The compositor leaves the backdrop out under the picture, draws the picture's inside without its clip
    // and a still camera through the still build; the plain drawing (whole backdrop, then the whole picture
    // through the full frame shader) must give the same bytes, still and moving, flat and through the lens.
    auto plain = RenderPipelines::build();
    ASSERT_TRUE(plain) << plain.error().detail;
    setSettings([](RendererSettings& s) {
        s.frameStyle.enabled = true;
        s.frameStyle.background = FrameStyle::Background::gradient;
        s.frameStyle.cornerRadius = 0.08;
        s.frameStyle.shadow = 1;
    });
    renderer->loadProject(testing::makeProject(1920, 1080), nullptr);  // the padding needs a capture size
    const testing::Picture picture = testing::noisePicture(320, 180);
    CameraPose tilted = poseAt({0.5f, 0.5f}, 1.3);
    tilted.yaw = 8;
    tilted.motionBlur = 1;
    CameraPose flat = poseAt({0.4f, 0.5f}, 1.4);
    flat.motionBlur = 1;
    for (const CameraPose& pose : {poseAt({0.5f, 0.5f}, 1), flat, tilted}) {
        CameraPose previous = pose;
        previous.target.x += 0.02f;
        for (const CameraPose& before : {pose, previous}) {
            const gl::PixelImage inParts = encode(picture, pose, before, 320, 180);

            framebuffer->bind();
            glClear(GL_COLOR_BUFFER_BIT);
            plain->beginFrame();
            const ContentRect rect = renderer->contentRect(320, 180);
            plain->backdropPSO.draw(backdropUniforms(renderer->settings().frameStyle, rect, 320, 180), nullptr);
            const std::optional<Matrix4f> mvp = renderer->makeMVP(pose, rect.origin, rect.size, 320.0 / 180);
            const std::optional<Matrix4f> beforeMvp = renderer->makeMVP(before, rect.origin, rect.size, 320.0 / 180);
            ASSERT_TRUE(mvp && beforeMvp);
            const FrameUniforms uniforms = frameUniforms(*mvp, *beforeMvp, pose.motionBlur, 0.08, rect, 320, 180);
            {
                // The full frame shader: one sample per pixel where nothing moved, the smear elsewhere.
                const ContentScissor scissor(rect, 320, 180);
                plain->framePSO.draw(uniforms, frame.texture());
            }
            EXPECT_EQ(gl::readPixels(*framebuffer).pixels, inParts.pixels) << pose.yaw << " " << pose.framing;
        }
    }
}

}  // namespace
}  // namespace tavix
