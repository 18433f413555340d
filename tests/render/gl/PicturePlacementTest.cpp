// The screen picture placed on the CPU in YUV (placePicture) against the compositor drawing the same frame on
// Mesa, over a table of poses and looks and a picture like a screen recording (text-like strokes, saturated
// colour edges, gradients): every sample of the three I420 planes within the compositor tests' tolerance. And
// the frames that are no plain placement are left to the compositor.
#include "platform/gl/GlReadback.h"
#include "platform/media/YuvToRgba.h"
#include "render/PicturePlacement.h"
#include "render/PictureSamplingKernels.h"
#include "render/PlacementWorkers.h"
#include "render/support/PassFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace tavix {
namespace {

constexpr int kTolerance = 3;  // as the compositor's pixel tests
constexpr double kTime = 1.0;

// A screen-like picture in RGB: a white page with black and coloured strokes one and two pixels wide, text-like
// glyph rows, saturated colour blocks with hard edges on light and dark ground, a smooth gradient and a band of
// noise; converted to YUV 4:2:0 as a recording holds it (its colour edges clip in RGB on the way back).
media::I420Image screenPicture(int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    uint32_t noise = 12345;
    const testing::Colour palette[] = {{0, 0, 0, 255},    {220, 20, 30, 255}, {20, 60, 230, 255},
                                       {0, 170, 60, 255}, {250, 200, 0, 255}, {160, 0, 200, 255}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            testing::Colour c{255, 255, 255, 255};
            if (v < 0.08) {  // a dark title bar with light text
                c = {30, 32, 40, 255};
                if ((x / 3) % 4 == 0 && (y % 7) > 1 && (y % 7) < 6) c = {240, 240, 240, 255};
            } else if (u < 0.5 && v < 0.6) {  // rows of glyph-like strokes in several colours
                const int line = y / 9, inLine = y % 9;
                const testing::Colour ink = palette[static_cast<size_t>((x / 23 + line) % 6)];
                const bool stem = (x % 5 == 0 || x % 7 == 3) && inLine >= 1 && inLine <= 6;
                const bool bar = (inLine == 1 || inLine == 6) && (x % 11) < 4;
                if (stem || bar) c = ink;
            } else if (u >= 0.5 && v < 0.35) {  // saturated blocks with hard edges, on white and on black
                const int block = static_cast<int>(u * 16) + static_cast<int>(v * 20);
                c = block % 3 == 0 ? testing::Colour{0, 0, 0, 255} : palette[static_cast<size_t>(1 + block % 5)];
                if ((x + y) % 13 == 0) c = {255, 255, 255, 255};
            } else if (u >= 0.5 && v < 0.6) {  // a smooth gradient
                c = {static_cast<uint8_t>(255 * u), static_cast<uint8_t>(255 * (v - 0.35) / 0.25),
                     static_cast<uint8_t>(255 * (1 - u)), 255};
            } else if (v < 0.75) {  // noise
                noise = noise * 1664525u + 1013904223u;
                c = {static_cast<uint8_t>(noise >> 24), static_cast<uint8_t>(noise >> 16),
                     static_cast<uint8_t>(noise >> 8), 255};
            } else {  // one-pixel lines: vertical, horizontal, diagonal, coloured on white and on dark
                const bool dark = u > 0.7;
                c = dark ? testing::Colour{20, 20, 24, 255} : testing::Colour{255, 255, 255, 255};
                if (x % 6 == 0) c = palette[static_cast<size_t>((x / 6) % 6)];
                if (y % 5 == 0) c = dark ? testing::Colour{255, 255, 255, 255} : testing::Colour{0, 0, 0, 255};
                if ((x - y) % 9 == 0) c = {255, 0, 0, 255};
                if ((x + y) % 10 == 0) c = {0, 0, 255, 255};
            }
            std::copy(c.begin(), c.end(), rgba.begin() + (static_cast<ptrdiff_t>(y) * width + x) * 4);
        }
    return media::I420Image::fromRgba(rgba.data(), width * 4, width, height);
}

media::I420Image toI420(const gl::PixelImage& image) {
    return media::I420Image::fromRgba(image.pixels.data(), image.width * 4, image.width, image.height);
}

struct Look {
    const char* name;
    Float2 target{0.5f, 0.5f};
    double framing = 1;
    bool framed = false;
    double cornerRadius = 0;
    int pictureWidth = 320;
    int pictureHeight = 180;
    int outputWidth = 320;
    int outputHeight = 180;
};

const Look kLooks[] = {
    {"full frame, texel on pixel"},
    {"framed: shrunk, rounded corners", {0.5f, 0.5f}, 1, true, 0.05},
    {"framed with square corners", {0.5f, 0.5f}, 1, true, 0},
    {"zoomed 2x", {0.5f, 0.5f}, 2},
    {"panned: fractional offsets", {0.37f, 0.61f}, 1.37},
    {"zoomed and framed", {0.6f, 0.4f}, 1.8, true, 0.08},
    {"camera at the picture's edge", {0.02f, 0.97f}, 1.6, true, 0.04},
    {"padded: bars beside the picture", {0.5f, 0.5f}, 1, false, 0, 320, 180, 320, 240},
    {"padded and framed on a square output", {0.45f, 0.5f}, 1.2, true, 0.1, 320, 180, 240, 240},
    {"a larger picture: minified through two mip levels", {0.5f, 0.5f}, 1, false, 0, 640, 360, 320, 180},
    {"a larger picture framed", {0.5f, 0.5f}, 1, true, 0.05, 640, 360, 320, 180},
    {"a larger picture zoomed a little", {0.4f, 0.55f}, 1.3, false, 0, 640, 360, 320, 180},
    {"a smaller picture magnified", {0.5f, 0.5f}, 1, false, 0, 320, 180, 640, 360},
    {"a smaller picture framed and zoomed", {0.55f, 0.45f}, 1.25, true, 0.06, 320, 180, 640, 360},
};

class PicturePlacementTest : public testing::PassPixelTest {
protected:
    void apply(const Look& look) {
        setSettings([&](RendererSettings& s) {
            s.frameStyle.enabled = look.framed;
            s.frameStyle.cornerRadius = look.cornerRadius;
            s.cursorSettings.visible = false;
            s.rippleSettings.enabled = false;
            s.pip.enabled = false;
            s.motionBlurEnabled = true;
            s.manualZoom = false;
        });
        project = testing::makeProject(look.pictureWidth, look.pictureHeight);
        renderer->loadProject(project, nullptr);
    }

    // One frame of the compositor into a target of the output's size, read back as I420: with `picture`, as the
    // export draws it (its mip levels made on the CPU); without, the backdrop alone (black for the plain look).
    media::I420Image compositorFrame(const media::RgbaImage* picture, const CameraPose& pose, const Look& look) {
        const int width = look.outputWidth, height = look.outputHeight;
        auto target = gl::GlFramebuffer::create(width, height);
        EXPECT_TRUE(target) << target.error().message;
        framebuffer.emplace(std::move(*target));
        framebuffer->bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        const ContentRect rect = renderer->contentRect(width, height);
        if (picture) {
            const RgbaFrame pixels{picture->width, picture->height, picture->stride(), picture->pixels.data(), nullptr};
            EXPECT_TRUE(frame.upload(pixels));
            renderer->encodeFrame(frame.texture(), pose, pose, kTime, rect, width, height, &pixels);
        } else {
            renderer->encodeFrame(nullptr, pose, pose, kTime, rect, width, height);
        }
        return toI420(gl::readPixels(*framebuffer));
    }

    std::shared_ptr<RecordingProject> project;
};

void onFreshThread(const std::function<void()>& work) { std::thread(work).join(); }

struct Difference {
    int worst = 0;
    int x = 0;
    int y = 0;
};

Difference compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width) {
    Difference d;
    for (size_t i = 0; i < a.size(); ++i)
        if (const int diff = std::abs(a[i] - b[i]); diff > d.worst)
            d = {diff, static_cast<int>(i % static_cast<size_t>(width)),
                 static_cast<int>(i / static_cast<size_t>(width))};
    return d;
}

TEST_F(PicturePlacementTest, PlacesThePictureAsTheCompositorDrawsIt) {
    PlacementWorkers workers(3);
    int worstSeen = 0;
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        apply(look);
        const media::I420Image picture = screenPicture(look.pictureWidth, look.pictureHeight);
        media::RgbaImage rgba;
        rgba.width = picture.width;
        rgba.height = picture.height;
        rgba.pixels.resize(static_cast<size_t>(picture.width) * picture.height * 4);
        media::YuvToRgba decoder;
        decoder.convertBt709Limited(picture.y.data(), picture.width, picture.u.data(), picture.chromaWidth(),
                                    picture.v.data(), picture.chromaWidth(), picture.width, picture.height,
                                    rgba.pixels.data(), rgba.stride());

        const CameraPose pose = testing::poseAt(look.target, look.framing);
        const ContentRect rect = renderer->contentRect(look.outputWidth, look.outputHeight);
        const std::optional<PicturePlacement> placement = picturePlacement(
            *renderer, pose, pose, rect, picture.width, picture.height, look.outputWidth, look.outputHeight);
        ASSERT_TRUE(placement);

        const media::I420Image reference = compositorFrame(&rgba, pose, look);
        media::I420Image placed = compositorFrame(nullptr, pose, look);
        media::I420Image spread = placed, sse2 = placed;
        placePicture(picture, *placement, placed);
        // On threads of their own: a thread that placed this picture before keeps its mip levels.
        onFreshThread([&] { placePicture(picture, *placement, spread, &workers); });
        EXPECT_TRUE(spread.y == placed.y && spread.u == placed.u && spread.v == placed.v)
            << "the same bytes with worker threads";
        setSamplingPath(SamplingPath::sse2);
        onFreshThread([&] { placePicture(picture, *placement, sse2); });
        setSamplingPath(SamplingPath::fastest);
        EXPECT_TRUE(sse2.y == placed.y && sse2.u == placed.u && sse2.v == placed.v)
            << "the same bytes with the SSE2 kernels as with the fastest";

        const int chromaWidth = look.outputWidth / 2;
        const Difference y = compare(placed.y, reference.y, look.outputWidth);
        const Difference u = compare(placed.u, reference.u, chromaWidth);
        const Difference v = compare(placed.v, reference.v, chromaWidth);
        EXPECT_LE(y.worst, kTolerance) << "luma at (" << y.x << ", " << y.y << ")";
        EXPECT_LE(u.worst, kTolerance) << "U at (" << u.x << ", " << u.y << ")";
        EXPECT_LE(v.worst, kTolerance) << "V at (" << v.x << ", " << v.y << ")";
        worstSeen = std::max({worstSeen, y.worst, u.worst, v.worst});
        std::printf("%-55s level %d + %3d/256  worst Y %d U %d V %d\n", look.name, placement->level,
                    placement->nextLevelWeight, y.worst, u.worst, v.worst);
    }
    std::printf("worst difference over every look: %d\n", worstSeen);
}

// A recording's frames change in parts; a thread placing one after the other makes again only the mip levels of
// what changed. Every frame of such a run is the frame placed by a thread that saw nothing before.
TEST_F(PicturePlacementTest, FramesPlacedOneAfterTheOtherAreEachPlacedAsOnTheirOwn) {
    const media::I420Image page = screenPicture(640, 360);
    media::I420Image edited = page;  // a saturated block typed into the middle rows
    for (int y = 150; y < 200; ++y)
        for (int x = 100; x < 300; ++x) {
            edited.y[static_cast<size_t>(y) * 640 + x] = static_cast<uint8_t>(y % 3 ? 60 : 200);
            edited.u[static_cast<size_t>(y / 2) * 320 + x / 2] = 90;
            edited.v[static_cast<size_t>(y / 2) * 320 + x / 2] = 240;
        }
    media::I420Image lastSample = page;  // one luma sample changed, the last of the picture
    lastSample.y.back() = static_cast<uint8_t>(lastSample.y.back() ^ 0x40);
    media::I420Image tinted = lastSample;  // red chroma changed in the lowest rows only
    for (size_t i = tinted.v.size() - 20 * 320; i < tinted.v.size(); ++i)
        tinted.v[i] = static_cast<uint8_t>(255 - tinted.v[i]);
    media::I420Image grey = page;  // nothing clips in RGB
    std::fill(grey.y.begin(), grey.y.end(), 120);
    std::fill(grey.u.begin(), grey.u.end(), 128);
    std::fill(grey.v.begin(), grey.v.end(), 128);
    media::I420Image greyWithBlock = grey;  // clips in the middle rows only
    for (int y = 150; y < 200; ++y)
        for (int x = 100; x < 300; ++x) {
            greyWithBlock.y[static_cast<size_t>(y) * 640 + x] = static_cast<uint8_t>(y % 3 ? 60 : 200);
            greyWithBlock.u[static_cast<size_t>(y / 2) * 320 + x / 2] = 90;
            greyWithBlock.v[static_cast<size_t>(y / 2) * 320 + x / 2] = 240;
        }
    const media::I420Image* run[] = {&page, &page,          &edited, &lastSample, &tinted,
                                     &grey, &greyWithBlock, &grey,   &edited,     &page};

    const Look looks[] = {
        {"framed, levels 0 and 1", {0.5f, 0.5f}, 1, true, 0.05, 640, 360, 640, 360},
        {"minified through two mip levels", {0.5f, 0.5f}, 1, false, 0, 640, 360, 320, 180},
        {"zoomed: a part of the picture", {0.4f, 0.55f}, 1.7, false, 0, 640, 360, 640, 360},
    };
    PlacementWorkers workers(2);
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        apply(look);
        const CameraPose pose = testing::poseAt(look.target, look.framing);
        const ContentRect rect = renderer->contentRect(look.outputWidth, look.outputHeight);
        const std::optional<PicturePlacement> placement =
            picturePlacement(*renderer, pose, pose, rect, 640, 360, look.outputWidth, look.outputHeight);
        ASSERT_TRUE(placement);
        media::I420Image backdrop;
        backdrop.resize(look.outputWidth, look.outputHeight);
        std::fill(backdrop.y.begin(), backdrop.y.end(), 40);
        std::fill(backdrop.u.begin(), backdrop.u.end(), 140);
        std::fill(backdrop.v.begin(), backdrop.v.end(), 110);
        for (size_t i = 0; i < std::size(run); ++i) {
            media::I420Image inTurn = backdrop, alone = backdrop;
            placePicture(*run[i], *placement, inTurn, &workers);
            onFreshThread([&] { placePicture(*run[i], *placement, alone); });
            EXPECT_TRUE(inTurn.y == alone.y && inTurn.u == alone.u && inTurn.v == alone.v) << "frame " << i;
        }
    }
}

TEST_F(PicturePlacementTest, LeavesTurnsLensesAndMotionBlurToTheCompositor) {
    const Look look{"plain"};
    apply(look);
    const ContentRect rect = renderer->contentRect(look.outputWidth, look.outputHeight);
    const auto placement = [&](const CameraPose& pose, const CameraPose& previous) {
        return picturePlacement(*renderer, pose, previous, rect, look.pictureWidth, look.pictureHeight,
                                look.outputWidth, look.outputHeight);
    };
    const CameraPose flat = testing::poseAt({0.5f, 0.5f}, 1.5);
    EXPECT_TRUE(placement(flat, flat));

    CameraPose lens = flat;  // the 3D lens: the camera tilted over the picture
    lens.yaw = 18;
    lens.pitch = -10;
    EXPECT_FALSE(placement(lens, lens));
    CameraPose turned = flat;
    turned.roll = 4;
    EXPECT_FALSE(placement(turned, turned));

    CameraPose moving = flat;
    moving.motionBlur = 1;
    const CameraPose before = testing::poseAt({0.45f, 0.5f}, 1.3);
    EXPECT_FALSE(placement(moving, before));
    EXPECT_TRUE(placement(moving, moving)) << "a camera that has not moved draws no blur";
}

}  // namespace
}  // namespace tavix
