// The export's faster ways of drawing a frame (the picture written as it is, its decoded planes with the
// overlays drawn in patches, the backdrop kept drawn, mip levels made on the CPU) against the compositor
// drawing the same frame on its own, over a table of poses and looks: every pixel (every YUV sample for the
// planes) within the compositor tests' tolerance.
#include "platform/gl/GlReadback.h"
#include "platform/media/I420Image.h"
#include "platform/media/YuvToRgba.h"
#include "render/ExportBackdropPlanes.h"
#include "render/ExportFrameDraw.h"
#include "render/ExportOverlayPatches.h"
#include "render/support/PassFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tavix {
namespace {

using Kind = RecordedEvent::Kind;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kTolerance = 3;  // as the compositor's pixel tests

struct Look {
    const char* name;
    FramePath path;  // the path the export takes for it
    Float2 target{0.5f, 0.5f};
    double framing = 1;
    double previousFraming = 1;  // another framing than `framing` smears the picture with motion blur
    bool framed = false;
    double cornerRadius = 0;
    bool cursor = false;
    bool ripples = false;
    bool pip = false;
};

const Look kLooks[] = {
    {"full frame", FramePath::pictureAsIs},
    {"zoomed", FramePath::compositor, {0.5f, 0.5f}, 2, 2},
    {"panned", FramePath::compositor, {0.3f, 0.7f}, 1.6, 1.6},
    {"zooming with motion blur", FramePath::compositor, {0.4f, 0.5f}, 1.5, 1.4},
    {"padded", FramePath::compositor, {0.5f, 0.5f}, 1, 1, true},
    {"rounded corners", FramePath::compositor, {0.5f, 0.5f}, 1, 1, true, 0.08},
    {"rounded corners zoomed", FramePath::compositor, {0.6f, 0.4f}, 1.8, 1.8, true, 0.08},
    {"cursor", FramePath::pictureAsIs, {0.5f, 0.5f}, 1, 1, false, 0, true},
    {"ripples", FramePath::pictureAsIs, {0.5f, 0.5f}, 1, 1, false, 0, false, true},
    {"picture-in-picture", FramePath::pictureAsIs, {0.5f, 0.5f}, 1, 1, false, 0, false, false, true},
    {"cursor, ripples and picture-in-picture", FramePath::pictureAsIs, {0.5f, 0.5f}, 1, 1, false, 0, true, true, true},
    {"framed, zoomed, cursor, ripples and picture-in-picture",
     FramePath::compositor,
     {0.35f, 0.6f},
     1.4,
     1.4,
     true,
     0.05,
     true,
     true,
     true},
};

class ExportFramePathTest : public testing::PassPixelTest {
protected:
    void SetUp() override {
        PassPixelTest::SetUp();
        if (HasFatalFailure()) return;
        project = testing::makeProject(kWidth, kHeight);
        project->meta.scaleFactor = 1;
        // The pointer rests at one point with a click just before the frames' time.
        testing::addPointerEvent(*project, Kind::move, 0, 0.45, 0.55);
        testing::addPointerEvent(*project, Kind::click, kTime - 0.05, 0.45, 0.55);
        testing::addPointerEvent(*project, Kind::move, 10, 0.45, 0.55);
    }
    void TearDown() override {
        target.reset();
        pictureTexture.clear();
        PassPixelTest::TearDown();
    }

    void apply(const Look& look) {
        setSettings([&](RendererSettings& s) {
            s.frameStyle.enabled = look.framed;
            s.frameStyle.cornerRadius = look.cornerRadius;
            s.cursorSettings.visible = look.cursor;
            s.rippleSettings.enabled = look.ripples;
            s.pip.enabled = look.pip;
            s.motionBlurEnabled = true;
            s.manualZoom = false;
        });
        renderer->loadProject(project, nullptr);
        renderer->setCameraFrames(std::make_shared<testing::StillFrameSource>(testing::quadrantPicture(
            160, 90, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255})));
    }

    static constexpr double kTime = 1.0;
    std::shared_ptr<RecordingProject> project;
    std::optional<gl::GlFramebuffer> target;
    FrameTexture pictureTexture;
};

TEST_F(ExportFramePathTest, EveryPathDrawsWhatTheCompositorDraws) {
    const testing::Picture screen = testing::noisePicture(kWidth, kHeight);
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        apply(look);
        const CameraPose pose = testing::poseAt(look.target, look.framing);
        const CameraPose previous = testing::poseAt(look.target, look.previousFraming);
        const ContentRect rect = renderer->contentRect(kWidth, kHeight);

        // The reference: the compositor alone, its mip levels made by the GPU, the backdrop drawn for the frame.
        renderer->keepBackdropDrawn(false);
        ASSERT_TRUE(frame.upload(screen.frame()));
        framebuffer.emplace(std::move(*gl::GlFramebuffer::create(kWidth, kHeight)));
        framebuffer->bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->encodeFrame(frame.texture(), pose, previous, kTime, rect, kWidth, kHeight);
        const gl::PixelImage reference = gl::readPixels(*framebuffer);

        // The export's way, into a target holding an earlier frame.
        renderer->keepBackdropDrawn(true);
        if (!target) target.emplace(std::move(*gl::GlFramebuffer::create(kWidth, kHeight)));
        const FramePathChoice choice =
            chooseFramePath(*renderer, pose, previous, rect, kWidth, kHeight, kWidth, kHeight);
        EXPECT_EQ(choice.path, look.path) << choice.why;
        ASSERT_TRUE(drawExportFrame(
            *renderer, *target, choice, screen.frame(),
            [&]() -> gl::GlTexture* {
                return pictureTexture.upload(screen.frame()) ? pictureTexture.texture() : nullptr;
            },
            pose, previous, kTime, rect));
        const gl::PixelImage fast = gl::readPixels(*target);

        int worst = 0, worstX = 0, worstY = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c)
                    if (const int d = std::abs(fast.at(x, y)[c] - reference.at(x, y)[c]); d > worst) {
                        worst = d;
                        worstX = x;
                        worstY = y;
                    }
        EXPECT_LE(worst, kTolerance) << "at (" << worstX << ", " << worstY << ")";
    }
}

// An RGBA picture (top row first) as BT.709 limited-range planes, as the export's writer converts it.
media::I420Image toPlanes(const uint8_t* rgba, int width, int height) {
    return media::I420Image::fromRgba(rgba, width * 4, width, height);
}

// Planes as RGBA by the reader's conversion.
testing::Picture toPicture(const media::I420Image& planes) {
    testing::Picture picture{planes.width, planes.height, {}};
    picture.rgba.resize(static_cast<size_t>(planes.width) * planes.height * 4);
    media::YuvToRgba().convertBt709Limited(planes.y.data(), planes.width, planes.u.data(), planes.chromaWidth(),
                                           planes.v.data(), planes.chromaWidth(), planes.width, planes.height,
                                           picture.rgba.data(), planes.width * 4);
    return picture;
}

// The largest difference of two plane samples, and where (in the plane's own samples).
struct PlaneDifference {
    int worst = 0;
    const char* plane = "";
    int x = 0, y = 0;
};

PlaneDifference worstDifference(const media::I420Image& a, const media::I420Image& b) {
    PlaneDifference found;
    const auto compare = [&](const std::vector<uint8_t>& pa, const std::vector<uint8_t>& pb, int width,
                             const char* name) {
        for (size_t i = 0; i < pa.size(); ++i)
            if (const int d = std::abs(pa[i] - pb[i]); d > found.worst)
                found = {d, name, static_cast<int>(i % width), static_cast<int>(i / width)};
    };
    compare(a.y, b.y, a.width, "Y");
    compare(a.u, b.u, a.chromaWidth(), "U");
    compare(a.v, b.v, a.chromaWidth(), "V");
    return found;
}

TEST_F(ExportFramePathTest, ThePlanesPathsGiveTheCompositorsFrames) {
    // A decoded screen picture: noise in blocks of 2x2 pixels as the encoder's planes, and as RGBA by the
    // reader's conversion. Pixel noise would not do: a 2x2 block of unrelated colours shares one chroma
    // sample, which leaves colours RGB cannot show, and the compositor's round trip through RGBA clips them.
    const testing::Picture noise = testing::noisePicture(kWidth / 2, kHeight / 2);
    testing::Picture blocks{kWidth, kHeight, std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight * 4)};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            std::copy_n(&noise.rgba[(static_cast<size_t>(y / 2) * noise.width + x / 2) * 4], 4,
                        &blocks.rgba[(static_cast<size_t>(y) * kWidth + x) * 4]);
    const media::I420Image noisyScreen = toPlanes(blocks.rgba.data(), kWidth, kHeight);
    const testing::Picture noisyScreenRgba = toPicture(noisyScreen);
    // Overlays over a placed picture are drawn over it as the planes give it: a 2x2 block shares one chroma
    // sample there, while the compositor draws them over every pixel's own colour. The two agree within the
    // tolerance unless the shared chroma leaves colours RGB cannot show (as in resampled noise, under a
    // translucent shadow): those looks take a smooth picture.
    std::vector<uint8_t> gradient(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* pixel = &gradient[(static_cast<size_t>(y) * kWidth + x) * 4];
            pixel[0] = static_cast<uint8_t>(40 + x / 2);
            pixel[1] = static_cast<uint8_t>(30 + y);
            pixel[2] = 150;
            pixel[3] = 255;
        }
    const media::I420Image smoothScreen = toPlanes(gradient.data(), kWidth, kHeight);
    const testing::Picture smoothScreenRgba = toPicture(smoothScreen);
    OverlayPatchDrawer patches;
    media::I420Image output;
    for (const Look& look : kLooks) {
        // The picture as it is, or placed on the CPU; a smeared frame stays with the compositor.
        const FramePath expected = look.path == FramePath::pictureAsIs ? FramePath::planes : FramePath::placed;
        SCOPED_TRACE(look.name);
        apply(look);
        const CameraPose pose = testing::poseAt(look.target, look.framing);
        const CameraPose previous = testing::poseAt(look.target, look.previousFraming);
        const ContentRect rect = renderer->contentRect(kWidth, kHeight);
        const FramePathChoice choice =
            chooseFramePath(*renderer, pose, previous, rect, kWidth, kHeight, kWidth, kHeight, true);
        EXPECT_EQ(choice.path, expected) << choice.why;
        if (choice.path == FramePath::compositor) continue;
        const bool smooth = choice.path == FramePath::placed && (look.cursor || look.ripples || look.pip);
        const media::I420Image& screen = smooth ? smoothScreen : noisyScreen;
        const testing::Picture& screenRgba = smooth ? smoothScreenRgba : noisyScreenRgba;

        // The reference: the compositor draws the RGBA picture; the writer converts what it reads back.
        renderer->keepBackdropDrawn(false);
        ASSERT_TRUE(frame.upload(screenRgba.frame()));
        framebuffer.emplace(std::move(*gl::GlFramebuffer::create(kWidth, kHeight)));
        framebuffer->bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->encodeFrame(frame.texture(), pose, previous, kTime, rect, kWidth, kHeight);
        const media::I420Image reference = toPlanes(gl::readPixels(*framebuffer).pixels.data(), kWidth, kHeight);

        // The planes paths, with framebuffers holding an earlier frame.
        renderer->keepBackdropDrawn(true);
        if (!target) target.emplace(std::move(*gl::GlFramebuffer::create(kWidth, kHeight)));
        ExportBackdropPlanes backdrop;  // one per look: an export's looks never change
        const media::I420Image& beneath = backdrop.planes(*renderer, *target, rect);
        // The same frame again: its patches come from the drawer's last frame.
        for (const char* draw : {"drawn", "drawn again"}) {
            SCOPED_TRACE(draw);
            fillExportPlanes(choice, screen, beneath, output);
            ASSERT_TRUE(patches.draw(*renderer, *target, output, pose, rect, kTime));
            const PlaneDifference difference = worstDifference(output, reference);
            EXPECT_LE(difference.worst, kTolerance)
                << "in " << difference.plane << " at (" << difference.x << ", " << difference.y << ")";
        }
    }
}

TEST_F(ExportFramePathTest, OverlaysOfSeveralFramesDrawnTogetherAreEachFramesOwn) {
    // Frames a click ripple grows through, one of them twice (its patches come from the frame before), in
    // a look drawn from the decoded planes and a look placed on the CPU.
    const media::I420Image screen = toPlanes(testing::noisePicture(kWidth, kHeight).rgba.data(), kWidth, kHeight);
    const double times[] = {kTime, kTime + 0.03, kTime + 0.03, kTime + 0.1, kTime + 0.25, kTime + 0.5};
    for (const Look& look : {kLooks[10], kLooks[11]}) {
        SCOPED_TRACE(look.name);
        apply(look);
        const CameraPose pose = testing::poseAt(look.target, look.framing);
        const ContentRect rect = renderer->contentRect(kWidth, kHeight);
        const FramePathChoice choice =
            chooseFramePath(*renderer, pose, pose, rect, kWidth, kHeight, kWidth, kHeight, true);
        if (!target) target.emplace(std::move(*gl::GlFramebuffer::create(kWidth, kHeight)));
        ExportBackdropPlanes backdrop;
        const media::I420Image& beneath = backdrop.planes(*renderer, *target, rect);
        std::vector<media::I420Image> alone(std::size(times)), together(std::size(times));
        OverlayPatchDrawer oneByOne;
        for (size_t i = 0; i < std::size(times); ++i) {
            fillExportPlanes(choice, screen, beneath, alone[i]);
            ASSERT_TRUE(oneByOne.draw(*renderer, *target, alone[i], pose, rect, times[i]));
        }
        // The output is small: not every frame's patches fit beside the others, so some go in a second round.
        std::vector<OverlayFrame> frames;
        for (size_t i = 0; i < std::size(times); ++i) {
            fillExportPlanes(choice, screen, beneath, together[i]);
            frames.push_back(OverlayFrame{&together[i], pose, times[i]});
        }
        ASSERT_TRUE(OverlayPatchDrawer().draw(*renderer, *target, frames, rect));
        for (size_t i = 0; i < std::size(times); ++i) {
            const PlaneDifference difference = worstDifference(together[i], alone[i]);
            EXPECT_EQ(difference.worst, 0) << "frame " << i << " in " << difference.plane << " at (" << difference.x
                                           << ", " << difference.y << ")";
        }
        EXPECT_NE(worstDifference(alone[0], alone[4]).worst, 0) << "the ripple grows";
    }
}

}  // namespace
}  // namespace tavix
