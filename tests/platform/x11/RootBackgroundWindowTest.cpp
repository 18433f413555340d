// The root's own background read where another window covers it: a patterned wallpaper, then `xsetroot -solid`
// (which leaves the wallpaper properties naming the pattern), and at a new place; the screen keeps showing the
// covering window, never ours. Without a compositing manager, the only desktop that reads it (under one, the
// compositor paints the desktop itself and the screen shows no root background).
#include "platform/x11/RootBackgroundWindow.h"

#include "platform/x11/RenderFormats.h"
#include "platform/x11/XReply.h"
#include "support/PrivateDisplayTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavix::x11 {
namespace {

using testing::X11HelperClient;

// Colours are 0xRRGGBB; red is neither pattern colour, so the covering window is told apart from
// the root.
constexpr uint32_t kDark = 0x304050, kLight = 0xc0b0a0, kOchre = 0x806020, kRed = 0xe02020;

class RootBackgroundWindowTest : public testing::PrivateDisplayTest {
protected:
    // Every request below needs a Render format for the root's depth, so the fixture stops here
    // without one.
    void SetUp() override {
        PrivateDisplayTest::SetUp();
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(c())).data;
        formats_ = RenderFormats::query(c(), screen_);
        ASSERT_TRUE(formats_ && formats_->forDepth(screen_->root_depth));
    }
    // All requests go over the helper client's connection, the same one that sets the wallpaper.
    xcb_connection_t* c() const { return helper_->get(); }

    // The picture's pixels (0xRRGGBB, rows of `width`), through a pixmap of the root's depth.
    std::vector<uint32_t> pixelsOf(xcb_render_picture_t picture, int width, int height) {
        const xcb_pixmap_t pixmap = xcb_generate_id(c());
        xcb_create_pixmap(c(), screen_->root_depth, pixmap, screen_->root, uint16_t(width), uint16_t(height));
        const xcb_render_picture_t target = xcb_generate_id(c());
        xcb_render_create_picture(c(), target, pixmap, *formats_->forDepth(screen_->root_depth), 0, nullptr);
        // SRC copies the picture's pixels unblended into the fresh pixmap, which GetImage can read
        // in Z format with all planes.
        xcb_render_composite(c(), XCB_RENDER_PICT_OP_SRC, picture, XCB_NONE, target, 0, 0, 0, 0, 0, 0, uint16_t(width),
                             uint16_t(height));
        const auto image = waitForReply(
            c(), xcb_get_image(c(), XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0, uint16_t(width), uint16_t(height), ~0u),
            xcb_get_image_reply);
        // The reply already holds the pixel data, so the picture and the pixmap can be freed
        // before it is read.
        xcb_render_free_picture(c(), target);
        xcb_free_pixmap(c(), pixmap);
        std::vector<uint32_t> pixels;
        // An empty result fails the size check in `expectPattern`.
        if (!image) return pixels;
        const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get()));
        // Exactly width × height 32-bit words are read in order. The mask keeps only the RGB bits
        // of each.
        for (int i = 0; i < width * height; ++i) pixels.push_back(data[i] & 0xffffff);
        return pixels;
    }

    const xcb_screen_t* screen_ = nullptr;
    std::optional<RenderFormats> formats_;
};

TEST_F(RootBackgroundWindowTest, ReadsTheRootsOwnBackgroundBeneathAnotherWindowAsItChanges) {
    // 13 is the length of the name. A missing atom reply, or a selection without an owner, counts
    // as no compositing manager.
    const auto atom = waitForReply(c(), xcb_intern_atom(c(), 0, 13, "_NET_WM_CM_S0"), xcb_intern_atom_reply);
    const auto owner =
        atom ? waitForReply(c(), xcb_get_selection_owner(c(), atom->atom), xcb_get_selection_owner_reply) : nullptr;
    ASSERT_FALSE(owner && owner->owner != XCB_WINDOW_NONE) << "the private display has no compositing manager";
    helper_->setRootPattern(kDark, kLight);
    // The cover spans x 96–396 and y 104–204. That holds both the first area (100–300, 110–170)
    // and the moved one (330–380, 150–190).
    auto cover = X11HelperClient::NewWindow::of({96, 104, 300, 100}, "Cover", "Cover");
    // Override-redirect keeps the cover exactly where it was asked and mapped above the root.
    cover.overrideRedirect = true;
    cover.backgroundPixel = kRed;
    helper_->createWindow(cover);
    helper_->sync();

    const Rect area{100, 110, 200, 60};
    auto background = RootBackgroundWindow::make(c(), screen_, *formats_->forDepth(screen_->root_depth), area);
    ASSERT_TRUE(background);
    const auto expectPattern = [&](const Rect& at, const char* what) {
        const auto picture = background->picture();
        ASSERT_TRUE(picture) << what;
        const std::vector<uint32_t> pixels = pixelsOf(*picture, int(at.width), int(at.height));
        ASSERT_EQ(pixels.size(), size_t(at.width * at.height)) << what;
        int wrong = 0;
        // Each pixel is checked against the pattern at root coordinates (at.x + x, at.y + y). A
        // picture whose pattern restarted at its own corner would fail.
        for (int y = 0; y < int(at.height); ++y)
            for (int x = 0; x < int(at.width); ++x)
                if (pixels[size_t(y * int(at.width) + x)] !=
                    X11HelperClient::patternAt(int(at.x) + x, int(at.y) + y, kDark, kLight))
                    ++wrong;
        EXPECT_EQ(wrong, 0) << what << ": pixels off the root's pattern in phase";
    };
    expectPattern(area, "beneath the window");
    // 150,130 lies inside both the area and the cover.
    EXPECT_EQ(helper_->screenPixels(150, 130, 1, 1).front(), kRed) << "the covering window stays on screen";

    helper_->paintRootSolid(kOchre);
    const auto solid = background->picture();
    ASSERT_TRUE(solid);
    // The area is unchanged here, so the picture still has the first area's 200 × 60 size.
    const std::vector<uint32_t> pixels = pixelsOf(*solid, 200, 60);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kOchre), 200 * 60) << "the new background, whatever the "
                                                                             "wallpaper properties still name";

    // The pattern comes back before the move, so `expectPattern` applies at the new place.
    helper_->setRootPattern(kDark, kLight);
    const Rect moved{330, 150, 50, 40};
    background->placeAt(moved);
    expectPattern(moved, "moved and resized");
    // 340,160 lies inside both the moved area and the cover.
    EXPECT_EQ(helper_->screenPixels(340, 160, 1, 1).front(), kRed) << "still beneath the covering window";
}

}  // namespace
}  // namespace tavix::x11
