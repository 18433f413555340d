/*
 * Helpers shared by the capture engine tests. They compare pixels against 0xRRGGBB colours, read a
 * movie's last picture, and run a Painter thread that keeps repainting a window until it is
 * destroyed. Callbacks holds the first-frame promise and the interrupt reasons, with a mutex
 * guarding the reasons. The fixture covers the display with a grey backdrop and builds each Setup
 * and Config, writing to screen.mov in the scratch folder. Callbacks must be attached before the
 * engine starts, so that the first frame cannot fire unobserved.
 */
#include "capture/support/CaptureEngineFixture.h"

#include "platform/media/VideoFrameReader.h"

#include <chrono>
#include <cstdlib>

namespace tavix::testing {

using namespace std::chrono_literals;

// Alpha is ignored. With 0x808080 and a tolerance of 24, each of R, G and B must lie within 104 to
// 152.
bool near(const uint8_t* rgba, uint32_t rgb, int tolerance) {
    return std::abs(rgba[0] - int(rgb >> 16 & 0xff)) <= tolerance &&
           std::abs(rgba[1] - int(rgb >> 8 & 0xff)) <= tolerance && std::abs(rgba[2] - int(rgb & 0xff)) <= tolerance;
}

void expectColours(const media::RgbaImage& picture, const std::vector<ColourAt>& points, const std::string& what) {
    for (const ColourAt& p : points) {
        // An out-of-range point ends the whole check, and the points after it are not examined.
        ASSERT_TRUE(p.x < picture.width && p.y < picture.height) << what << ": " << p.x << "," << p.y;
        const uint8_t* rgba = picture.pixel(p.x, p.y);
        EXPECT_TRUE(near(rgba, p.rgb, 24)) << what << " at " << p.x << "," << p.y << ": " << int(rgba[0]) << ","
                                           << int(rgba[1]) << "," << int(rgba[2]);
    }
}

// Decodes every frame and keeps only the last. If the open or a read fails, the test fails and the
// image held so far is returned (empty if none had been read).
media::RgbaImage lastPicture(const std::filesystem::path& movie) {
    auto reader = media::VideoFrameReader::open(movie);
    EXPECT_TRUE(reader) << reader.error().message;
    media::RgbaImage last;
    media::VideoFrame frame;
    while (reader) {
        auto more = reader->next(frame);
        EXPECT_TRUE(more) << more.error().message;
        if (!more || !*more) break;
        last = frame.image;
    }
    return last;
}

// The thread opens its own X connection. Colours cycle through 15 multiples of step, so
// consecutive fills differ. The sleep comes after each fill, so the real rate is a little below
// hz.
Painter::Painter(const std::string& display, xcb_window_t window, Rect rect, double hz, uint32_t step) {
    thread_ = std::thread([this, display, window, rect, hz, step] {
        X11HelperClient client(display);
        for (uint32_t n = 0; !stop_; ++n) {
            client.fill(window, rect, step * (n % 15 + 1));
            client.sync();
            std::this_thread::sleep_for(std::chrono::duration<double>(1 / hz));
        }
    });
}

Painter::~Painter() {
    // The thread checks stop_ once per loop, so the join can wait for up to one fill and one
    // sleep.
    stop_ = true;
    thread_.join();
}

void Callbacks::attachTo(ScreenCaptureEngine& engine) {
    // A fresh promise, so that get_future can be called again for each engine attached.
    firstFrame = {};
    engine.onFirstFrame = [this](double pts) { firstFrame.set_value(pts); };
    engine.onInterrupt = [this](const std::string& reason) {
        std::lock_guard lock(mutex);
        interrupts.push_back(reason);
    };
}

// Returns a copy taken under the lock that onInterrupt appends under.
std::vector<std::string> Callbacks::interruptReasons() {
    std::lock_guard lock(mutex);
    return interrupts;
}

// Polls every 20 ms and returns true as soon as any reason is held, including reasons recorded
// before the call.
bool Callbacks::waitForInterrupt(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (interruptReasons().empty()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

void ScreenCaptureEngineTest::SetUp() {
    PrivateDisplayTest::SetUp();
    auto backdrop = X11HelperClient::NewWindow::of({0, 0, double(widthPx_), double(heightPx_)}, "Backdrop", "helper");
    backdrop.backgroundPixel = kGrey;
    backdrop_ = helper_->createWindow(backdrop);
    helper_->sync();
}

// The fragment interval is passed on as given.
ScreenCaptureEngine::Setup ScreenCaptureEngineTest::setup(double fragmentInterval) {
    return {server_->display(), fragmentInterval};
}

ScreenCaptureEngine::Config ScreenCaptureEngineTest::config(CaptureScope scope) {
    ScreenCaptureEngine::Config c;
    c.displayID = helper_->firstOutput();
    c.scope = scope;
    c.outputURL = folder_ / "screen.mov";
    return c;
}

CaptureScope ScreenCaptureEngineTest::wholeDisplay() { return CaptureScope::display(helper_->firstOutput()); }

// Callbacks are attached before start, and the wait lasts 10 s. The result is nullopt if start
// failed or no frame came in time.
std::optional<double> ScreenCaptureEngineTest::startAndWaitForTheFirstFrame(ScreenCaptureEngine& engine,
                                                                            const CaptureScope& scope) {
    callbacks_.attachTo(engine);
    std::future<double> first = callbacks_.firstFrame.get_future();
    const auto started = engine.start(config(scope));
    EXPECT_TRUE(started) << started.error().description();
    if (!started || first.wait_for(10s) != std::future_status::ready) return std::nullopt;
    return first.get();
}

}  // namespace tavix::testing
