// The picture-in-picture pass on Mesa: shape, mirroring, border, shadow, and when the camera shows.
#include "support/MediaFixtures.h"
#include "platform/media/VideoFrameReader.h"
#include "platform/media/YuvToRgba.h"
#include "render/ExportOverlayPatches.h"
#include "render/support/PassFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace tavix {
namespace {

using testing::Colour;

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr Colour kGrey{128, 128, 128, 255};
constexpr Colour kRed{255, 0, 0, 255};
constexpr Colour kBlue{0, 0, 255, 255};
constexpr Colour kWhite{255, 255, 255, 255};

// The default picture-in-picture: a circle of radius 0.11 output heights around (0.845, 0.8).
constexpr double kCentreX = 0.845 * kWidth;
constexpr double kCentreY = 0.8 * kHeight;
constexpr double kRadius = 0.11 * kHeight;

class PiPPassPixelTest : public testing::PassPixelTest {
protected:
    void SetUp() override {
        PassPixelTest::SetUp();
        if (HasFatalFailure()) return;
        project = testing::makeProject(kWidth, kHeight);
        setSettings([](RendererSettings& s) { s.cursorSettings.visible = false; });
    }

    // A camera whose left half is red and right half blue, through the preview's camera frames.
    void showTwoColourCamera() {
        renderer->loadProject(project, nullptr);
        renderer->setCameraFrames(
            std::make_shared<testing::StillFrameSource>(testing::verticalSplitPicture(160, 90, 0.5, kRed, kBlue)));
    }

    gl::PixelImage draw(double t) {
        return encode(testing::solidPicture(64, 36, kGrey), testing::poseAt({0.5f, 0.5f}, 1), t, kWidth, kHeight);
    }

    // The pixel at an offset from the picture-in-picture's centre, in pixels.
    static const uint8_t* around(const gl::PixelImage& image, double dx, double dy) {
        return image.at(static_cast<int>(kCentreX + dx), static_cast<int>(kCentreY + dy));
    }

    // Loads for export a camera movie whose frame n is at n / 10 s (20 frames, each in its number's colour),
    // starting `cameraStart` s and lit `lit` s after the screen.
    void loadNumberedCamera(double cameraStart, double lit) {
        media::testing::writeNumberedMovie(package / "camera.mov", 64, 36, 10, 20);
        project->url = package.path();
        project->meta.firstFramePTS = 100;
        project->meta.cameraFirstFramePTS = 100 + cameraStart;
        project->meta.cameraFirstLitPTS = 100 + lit;
        renderer->loadForExport(project);
    }

    std::shared_ptr<RecordingProject> project;
    media::testing::ScratchFolder package;
};

TEST_F(PiPPassPixelTest, MirroringSwapsTheCameraHalves) {
    showTwoColourCamera();
    gl::PixelImage image = draw(0);
    EXPECT_TRUE(testing::near(around(image, -15, 0), kBlue));  // mirrored by default
    EXPECT_TRUE(testing::near(around(image, 15, 0), kRed));

    setSettings([](RendererSettings& s) { s.pip.mirrored = false; });
    image = draw(0);
    EXPECT_TRUE(testing::near(around(image, -15, 0), kRed));
    EXPECT_TRUE(testing::near(around(image, 15, 0), kBlue));
}

TEST_F(PiPPassPixelTest, AMinifiedCameraGetsOnlyTheMipLevelsItsScaleReachesMadeLikeTheGpuMakesThem) {
    // Fine detail in a 640x360 camera drawn about 79 pixels high: sampled between mip levels 2 and 3.
    testing::Picture camera{640, 360, {}};
    camera.rgba.resize(640 * 360 * 4);
    for (size_t i = 0; i < camera.rgba.size(); ++i)
        camera.rgba[i] =
            i % 4 == 3 ? 255 : static_cast<uint8_t>((i / 4 % 640 * 37 + i / 4 / 640 * 91 + i % 4 * 53) % 251);
    renderer->loadProject(project, nullptr);
    renderer->setCameraFrames(std::make_shared<testing::StillFrameSource>(camera));
    const gl::PixelImage fewLevels = draw(0);
    gl::GlTexture* texture = renderer->cameraFrameTexture(0);  // no new picture: the one drawn
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->hasMipmaps());
    EXPECT_LT(texture->mipMaxLevel(), 9);
    texture->generateMipmaps();  // every level down to 1x1, made by the GPU
    const gl::PixelImage allLevels = draw(0);
    ASSERT_EQ(allLevels.pixels.size(), fewLevels.pixels.size());
    // The levels made on the CPU round their averages a little differently, nothing more.
    int largest = 0;
    for (size_t i = 0; i < allLevels.pixels.size(); ++i)
        largest = std::max(largest, std::abs(allLevels.pixels[i] - fewLevels.pixels[i]));
    EXPECT_LE(largest, 2);
}

TEST_F(PiPPassPixelTest, OutsideTheShapeTheFrameIsUntouched) {
    showTwoColourCamera();
    setSettings([](RendererSettings& s) { s.pip.mirrored = false; });
    gl::PixelImage image = draw(0);
    // The corners of the circle's square and just beside its edge keep the screen picture exactly.
    for (auto [dx, dy] : {std::pair{0.8, 0.8}, {-0.8, -0.8}, {0.8, -0.8}, {-0.8, 0.8}, {1.05, 0.0}, {0.0, -1.05}})
        EXPECT_TRUE(testing::near(around(image, dx * kRadius, dy * kRadius), kGrey, 0)) << dx << "," << dy;
    EXPECT_TRUE(testing::near(around(image, -0.8 * kRadius, 0), kRed));

    // The rounded rectangle shows the whole camera picture: its left and right ends.
    setSettings([](RendererSettings& s) { s.pip.shape = PiPSettings::Shape::rounded; });
    image = draw(0);
    const double halfWidth = kRadius * 16 / 9;
    EXPECT_TRUE(testing::near(around(image, -0.9 * halfWidth, 0), kRed));
    EXPECT_TRUE(testing::near(around(image, 0.9 * halfWidth, 0), kBlue));
    EXPECT_TRUE(testing::near(around(image, 1.05 * halfWidth, 0), kGrey, 0));
    EXPECT_TRUE(testing::near(around(image, 0.995 * halfWidth, 0.995 * kRadius), kGrey, 0));  // a rounded corner

    setSettings([](RendererSettings& s) { s.pip.enabled = false; });
    EXPECT_TRUE(testing::near(around(draw(0), 0, 0), kGrey, 0));
}

TEST_F(PiPPassPixelTest, BorderInsideTheEdgeAndShadowBelowIt) {
    showTwoColourCamera();
    setSettings([](RendererSettings& s) {
        s.pip.border = 0.1;  // 7.9 pixels
        s.pip.shadow = 1;
    });
    const gl::PixelImage image = draw(0);
    EXPECT_TRUE(testing::near(around(image, 0, kRadius - 3), kWhite));
    EXPECT_TRUE(testing::near(around(image, 0, -(kRadius - 3)), kWhite));
    EXPECT_FALSE(testing::near(around(image, 0, kRadius - 12), kWhite, 60));
    const int below = around(image, 0, kRadius + 4)[0];
    const int above = around(image, 0, -(kRadius + 4))[0];
    EXPECT_LT(below, above);
    EXPECT_LT(above, 128);
}

TEST_F(PiPPassPixelTest, ExportShowsTheCameraMovieFromItsFirstLitFrame) {
    // The camera starts 0.5 s after the screen and is lit 1.2 s after it; frame n is at n / 10 s.
    loadNumberedCamera(0.5, 1.2);

    EXPECT_TRUE(testing::near(around(draw(1.0), 0, 0), kGrey, 0));
    EXPECT_EQ(media::testing::frameNumberOf(around(draw(1.25), 0, 0)), 8);  // camera time 0.75: frame at 0.8
    EXPECT_EQ(media::testing::frameNumberOf(around(draw(5.0), 0, 0)), 19);  // past its end: the last frame
    EXPECT_EQ(media::testing::frameNumberOf(around(draw(1.3), 0, 0)), 19);  // never back
}

TEST_F(PiPPassPixelTest, FramesWhoseOverlaysAreDrawnTogetherShowEachItsOwnCameraPicture) {
    // Camera frame n at n / 10 s (a frame shows the first at or after its time); the frames below show six
    // of them, more than the renderer keeps at once.
    loadNumberedCamera(0, 0);
    const double times[] = {0.15, 0.2, 0.3, 0.5, 0.6, 0.7, 0.8};
    const int expected[] = {2, 2, 3, 5, 6, 7, 8};
    std::vector<media::I420Image> planes(std::size(times));
    std::vector<OverlayFrame> frames;
    for (size_t i = 0; i < std::size(times); ++i) {
        planes[i].resize(kWidth, kHeight);
        std::fill(planes[i].y.begin(), planes[i].y.end(), 126);
        std::fill(planes[i].u.begin(), planes[i].u.end(), 128);
        std::fill(planes[i].v.begin(), planes[i].v.end(), 128);
        frames.push_back(OverlayFrame{&planes[i], testing::poseAt({0.5f, 0.5f}, 1), times[i]});
    }
    auto target = gl::GlFramebuffer::create(kWidth, kHeight);
    ASSERT_TRUE(target);
    const ContentRect rect = renderer->contentRect(kWidth, kHeight);
    ASSERT_TRUE(OverlayPatchDrawer().draw(*renderer, *target, frames, rect));
    for (size_t i = 0; i < std::size(times); ++i) {
        uint8_t rgba[2 * 2 * 4];  // the 2x2 pixels that share a chroma sample
        const int x = static_cast<int>(kCentreX) & ~1, y = static_cast<int>(kCentreY) & ~1;
        const size_t chroma = static_cast<size_t>(y / 2) * planes[i].chromaWidth() + x / 2;
        media::YuvToRgba().convertBt709Limited(&planes[i].y[static_cast<size_t>(y) * kWidth + x], kWidth,
                                               &planes[i].u[chroma], planes[i].chromaWidth(), &planes[i].v[chroma],
                                               planes[i].chromaWidth(), 2, 2, rgba, 2 * 4);
        EXPECT_EQ(media::testing::frameNumberOf(rgba), expected[i]) << "at " << times[i] << " s";
    }
}

TEST_F(PiPPassPixelTest, TheExportsCameraDrawnAtHalfItsSizeOrLessGoesUpWithoutLevelZeroAndLooksTheSame) {
    // Fine detail in a 320x180 camera drawn about 79 pixels high: 2.3 camera pixels per output pixel.
    media::testing::writePictureMovie(package / "camera.mov", 320, 180, 10, 20, [](int frame, media::RgbaImage& p) {
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                for (int c = 0; c < 3; ++c)
                    p.pixels[(static_cast<size_t>(y) * p.width + x) * 4 + c] =
                        static_cast<uint8_t>((x * 37 + y * 91 + c * 53 + frame * 17) % 251);
    });
    constexpr double kTime = 1.05;  // shows the camera's first frame at or after it

    // That frame through the preview's camera frames, which upload level 0 too.
    auto reader = media::VideoFrameReader::open(package / "camera.mov");
    ASSERT_TRUE(reader);
    std::optional<media::VideoFrame> shown;
    while (!shown || shown->ptsSeconds < kTime) {
        auto next = reader->next();
        ASSERT_TRUE(next && *next);
        shown = std::move(**next);
    }
    renderer->loadProject(project, nullptr);
    renderer->setCameraFrames(
        std::make_shared<testing::StillFrameSource>(testing::Picture{320, 180, shown->image.pixels}));
    const gl::PixelImage withLevelZero = draw(kTime);
    ASSERT_TRUE(renderer->cameraFrameTexture(kTime)->samplesLevelZero());
    ASSERT_FALSE(testing::near(around(withLevelZero, 0, 0), kGrey, 8)) << "the camera is drawn";

    project->url = package.path();
    project->meta.firstFramePTS = 100;
    project->meta.cameraFirstFramePTS = 100;
    project->meta.cameraFirstLitPTS = 100;
    renderer->loadForExport(project);
    const gl::PixelImage exported = draw(kTime);
    gl::GlTexture* texture = renderer->cameraFrameTexture(kTime, kWidth, kHeight);  // the one drawn
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->samplesLevelZero());
    EXPECT_TRUE(exported.pixels == withLevelZero.pixels);
}

TEST_F(PiPPassPixelTest, NoCameraMovieNoPicture) {
    project->url = package.path();  // an empty folder
    renderer->loadForExport(project);
    EXPECT_TRUE(testing::near(around(draw(1.0), 0, 0), kGrey, 0));
}

}  // namespace
}  // namespace tavix
