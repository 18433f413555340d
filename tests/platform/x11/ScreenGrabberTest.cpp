/*
 * Tests ScreenGrabber on a 320 × 180 private display covered by a backdrop window of one colour.
 * `Received` gathers the frames and stop reasons that the grabber hands over on its own thread. It
 * keeps them behind a mutex and lets the test thread wait for a condition with a deadline. The
 * tests check several things: a complete frame on the first tick, and idle ticks until the area
 * itself changes. They check that the pointer is left out, and that the stream stops with a reason
 * when the monitor goes off or the server goes away. They also check that an area off the screen
 * is refused, and the wording of a monitor change.
 */
#include "platform/x11/ScreenGrabber.h"

#include "support/PrivateDisplayTest.h"
#include "support/XTestInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace tavix::x11 {
namespace {

using testing::X11HelperClient;
using NewWindow = X11HelperClient::NewWindow;

// Colours are 0xRRGGBB, the layout that `pixelAt` returns.
constexpr uint32_t kBackground = 0x204060;
constexpr uint32_t kRed = 0xff0000;
constexpr uint32_t kGreen = 0x00ff00;
// Generous: the deadlines only bound a hang, ticks come every 1/60 s.
constexpr auto kWait = std::chrono::seconds(10);

// What the grabber handed over, read on the test's thread.
class Received {
public:
    ScreenGrabber::FrameHandler frameHandler() {
        // Runs on the grabber's thread. The notify wakes any `waitUntil` so it can recheck its
        // condition.
        return [this](ScreenFrame frame) {
            std::lock_guard lock(mutex_);
            frames_.push_back(std::move(frame));
            changed_.notify_all();
        };
    }
    ScreenGrabber::StopHandler stopHandler() {
        return [this](const std::string& reason) {
            std::lock_guard lock(mutex_);
            stops_.push_back(reason);
            changed_.notify_all();
        };
    }
    // Waits until the condition holds on the frames and stop reasons so far.
    bool waitUntil(const std::function<bool(const std::vector<ScreenFrame>&, const std::vector<std::string>&)>& done) {
        std::unique_lock lock(mutex_);
        // The predicate is checked under the lock, first at once and then after each wake-up. The
        // result is false only if kWait passes with it still false.
        return changed_.wait_for(lock, kWait, [&] { return done(frames_, stops_); });
    }
    // Returns a copy, so the test reads frames without holding the lock while new ones arrive.
    std::vector<ScreenFrame> frames() const {
        std::lock_guard lock(mutex_);
        return frames_;
    }
    std::vector<std::string> stopReasons() const {
        std::lock_guard lock(mutex_);
        return stops_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<ScreenFrame> frames_;
    std::vector<std::string> stops_;
};

size_t countOf(const std::vector<ScreenFrame>& frames, ScreenFrame::Status status) {
    return std::count_if(frames.begin(), frames.end(), [&](const ScreenFrame& f) { return f.status == status; });
}

uint32_t pixelAt(const ScreenImage& image, int x, int y) {
    // Each pixel is 4 bytes in blue, green, red order, and `stride` bytes separate rows. For
    // example, bytes 60 40 20 give 0x204060.
    const uint8_t* p = image.pixels + size_t(y) * image.stride + size_t(x) * 4;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

class ScreenGrabberTest : public testing::PrivateDisplayTest {
protected:
    ScreenGrabberTest() : PrivateDisplayTest(320, 180) {}

    void SetUp() override {
        PrivateDisplayTest::SetUp();
        // The backdrop covers the whole screen, so every pixel not painted by a test is
        // kBackground.
        NewWindow backdrop = NewWindow::of({0, 0, 320, 180}, "Backdrop", "helper");
        backdrop.backgroundPixel = kBackground;
        window_ = helper_->createWindow(backdrop);
        helper_->sync();
        auto grabber = ScreenGrabber::connect(server_->display());
        ASSERT_TRUE(grabber) << grabber.error();
        grabber_ = std::move(*grabber);
    }

    ScreenGrabber::StreamSettings settings(ScreenGrabber::Area area) {
        ScreenGrabber::StreamSettings settings;
        settings.area = area;
        settings.displayID = helper_->firstOutput();
        // The content rectangle is the whole area in the area's own coordinates, and the first
        // frame must carry it back.
        settings.contentRect = Rect{0, 0, double(area.width), double(area.height)};
        return settings;
    }

    xcb_window_t window_ = 0;
    std::unique_ptr<ScreenGrabber> grabber_;
    Received received_;
};

TEST_F(ScreenGrabberTest, GrabsTheAreaOnTheFirstTickAndAgainOnlyWhenItChanges) {
    // The square covers 100–140 by 50–90. From the area's corner at 80,40 that is 20–60 by 10–50,
    // with its centre at 40,30.
    helper_->fill(window_, {100, 50, 40, 40}, kRed);
    helper_->sync();
    ASSERT_TRUE(grabber_->start(settings({80, 40, 160, 100}), received_.frameHandler(), received_.stopHandler()));

    const auto idleAfterFirst = [](size_t idle) {
        return [idle](const std::vector<ScreenFrame>& frames, const auto&) {
            return countOf(frames, ScreenFrame::Status::idle) >= idle;
        };
    };
    // Five idle frames show that the first tick has passed and later ticks saw no change.
    ASSERT_TRUE(received_.waitUntil(idleAfterFirst(5)));
    std::vector<ScreenFrame> frames = received_.frames();
    ASSERT_EQ(frames.front().status, ScreenFrame::Status::complete);
    const ScreenImage& first = *frames.front().image;
    EXPECT_EQ(first.width, 160);
    EXPECT_EQ(first.height, 100);
    EXPECT_EQ(pixelAt(first, 40, 30), kRed);  // the square's centre, from the area's corner
    EXPECT_EQ(pixelAt(first, 2, 2), kBackground);
    EXPECT_EQ(frames.front().contentRect, (Rect{0, 0, 160, 100}));

    // A change outside the area is not a change of the area.
    helper_->fill(window_, {0, 0, 30, 30}, kGreen);
    helper_->sync();
    // At least ten more idle frames than all frames so far means ten ticks after the change
    // outside. In that time a second complete frame should have come.
    ASSERT_TRUE(received_.waitUntil(idleAfterFirst(frames.size() + 10)));
    EXPECT_EQ(countOf(received_.frames(), ScreenFrame::Status::complete), 1u);

    // This square lies inside the area (80–240, 40–140). In the image it covers 70–90 by 60–80,
    // with its centre at 80,70.
    helper_->fill(window_, {150, 100, 20, 20}, kGreen);
    helper_->sync();
    ASSERT_TRUE(received_.waitUntil(
        [](const auto& frames, const auto&) { return countOf(frames, ScreenFrame::Status::complete) >= 2; }));
    grabber_->stop();
    frames = received_.frames();
    // The front frame is the first complete one, so the search for the second starts after it.
    const auto second = std::find_if(frames.begin() + 1, frames.end(),
                                     [](const ScreenFrame& f) { return f.status == ScreenFrame::Status::complete; });
    EXPECT_EQ(pixelAt(*second->image, 80, 70), kGreen);
    EXPECT_EQ(pixelAt(*second->image, 40, 30), kRed);
    // Presentation times rise strictly across every frame handed over, idle ones included.
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_GT(frames[i].pts, frames[i - 1].pts);
    EXPECT_TRUE(received_.stopReasons().empty());
}

TEST_F(ScreenGrabberTest, ThePointerIsNeverInTheGrab) {
    // 160,90 is the centre of the 140,70 40 × 40 area, so any cursor pixel would differ from the
    // backdrop.
    testing::XTestInput input(server_->display());
    input.moveTo(160, 90);
    input.sync();
    ASSERT_TRUE(grabber_->start(settings({140, 70, 40, 40}), received_.frameHandler(), received_.stopHandler()));
    ASSERT_TRUE(received_.waitUntil([](const auto& frames, const auto&) { return !frames.empty(); }));
    grabber_->stop();
    const ScreenImage& image = *received_.frames().front().image;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) ASSERT_EQ(pixelAt(image, x, y), kBackground) << x << "," << y;
}

TEST_F(ScreenGrabberTest, TheStreamStopsWhenItsMonitorIsSwitchedOff) {
    ASSERT_TRUE(grabber_->start(settings({0, 0, 320, 180}), received_.frameHandler(), received_.stopHandler()));
    ASSERT_TRUE(received_.waitUntil([](const auto& frames, const auto&) { return frames.size() >= 3; }));
    helper_->switchMonitorsOff();
    ASSERT_TRUE(received_.waitUntil([](const auto&, const auto& stops) { return !stops.empty(); }));
    // `stop()` must add no frame once the stop handler has run.
    const size_t framesAtStop = received_.frames().size();
    // Exactly one reason, with this wording.
    EXPECT_EQ(received_.stopReasons(), std::vector<std::string>{"录制的显示器已断开连接"});
    grabber_->stop();
    EXPECT_EQ(received_.frames().size(), framesAtStop);
}

TEST_F(ScreenGrabberTest, TheStreamStopsWhenTheServerGoesAway) {
    ASSERT_TRUE(grabber_->start(settings({0, 0, 320, 180}), received_.frameHandler(), received_.stopHandler()));
    ASSERT_TRUE(received_.waitUntil([](const auto& frames, const auto&) { return frames.size() >= 3; }));
    helper_.reset();
    // Destroying the helper and then the server ends the display under a running stream. The
    // grabber must report the lost connection as its single stop reason.
    server_.reset();
    ASSERT_TRUE(received_.waitUntil([](const auto&, const auto& stops) { return !stops.empty(); }));
    EXPECT_EQ(received_.stopReasons(), std::vector<std::string>{"与 X 服务器的连接已断开"});
}

TEST_F(ScreenGrabberTest, AnAreaOutsideTheScreenIsRefused) {
    // 200 + 160 = 360 and 100 + 100 = 200 reach past the 320 × 180 screen.
    const auto started =
        grabber_->start(settings({200, 100, 160, 100}), received_.frameHandler(), received_.stopHandler());
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), "抓屏区域不在屏幕内");
    // The refusal leaves the grabber's idea of the root unchanged.
    EXPECT_EQ(grabber_->rootArea(), (ScreenGrabber::Area{0, 0, 320, 180}));
}

// A recorded monitor that stands elsewhere or at another size is told as it is, from how it stood to how it stands,
// in root pixels.
TEST(MonitorChangeReasonTest, TheReasonSaysWhatChangedFromHowTheMonitorStoodToHowItStands) {
    struct ChangeCase {
        ScreenGrabber::Area before;
        ScreenGrabber::Area now;
        const char* reason;
    };
    // A size change alone, a move alone, and both at once each have their own wording.
    const ChangeCase cases[] = {
        {{1920, 0, 1920, 1080}, {1920, 0, 1280, 1024}, "录制的显示器大小变了（从 1920×1080 变成 1280×1024）"},
        {{1920, 0, 1920, 1080}, {0, 0, 1920, 1080}, "录制的显示器位置变了（从 1920,0 移到 0,0）"},
        {{1920, 0, 1920, 1080},
         {0, 56, 1280, 1024},
         "录制的显示器位置和大小变了（从 1920,0 1920×1080 变成 0,56 1280×1024）"},
    };
    for (const ChangeCase& c : cases) EXPECT_EQ(monitorChangeReason(c.before, c.now), c.reason);
}

}  // namespace
}  // namespace tavix::x11
