// What the screen capture engine's tests share: a private display with a grey backdrop, an engine's
// set-up and configuration writing into a scratch folder, the engine's callbacks caught for the test,
// a painter that keeps part of a window changing, and a colour check for decoded pixels.
#pragma once

#include "capture/ScreenCaptureEngine.h"
#include "platform/media/RgbaImage.h"
#include "support/PrivateDisplayTest.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tavix::testing {

constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kRed = 0xe02020;
constexpr uint32_t kGreen = 0x20c040;
constexpr uint32_t kBlue = 0x3040e0;

// Whether an RGBA pixel has the colour 0xRRGGBB, give or take `tolerance` per channel.
bool near(const uint8_t* rgba, uint32_t rgb, int tolerance = 16);

// A colour expected at a pixel of a decoded picture.
struct ColourAt {
    int x, y;
    uint32_t rgb;
};
// Checks each point with a tolerance of 24 per channel; `what` names the picture in failures.
void expectColours(const media::RgbaImage& picture, const std::vector<ColourAt>& points, const std::string& what);

// The last picture of a movie (empty when it cannot be read, with a test failure).
media::RgbaImage lastPicture(const std::filesystem::path& movie);

// Repaints a rectangle of a window with changing levels of a colour (grey unless `step` says another: the
// 0xRRGGBB added at each of 15 levels), from its own connection, `hz` times a second until it is dropped.
class Painter {
public:
    Painter(const std::string& display, xcb_window_t window, Rect rect, double hz = 30, uint32_t step = 0x101010);
    ~Painter();

private:
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

// What the engine called back, read on the test's thread.
struct Callbacks {
    std::promise<double> firstFrame;
    std::mutex mutex;
    std::vector<std::string> interrupts;

    void attachTo(ScreenCaptureEngine& engine);
    std::vector<std::string> interruptReasons();
    // Waits up to `seconds` for the first interruption; whether one came.
    bool waitForInterrupt(double seconds);
};

class ScreenCaptureEngineTest : public PrivateDisplayTest {
protected:
    explicit ScreenCaptureEngineTest(int widthPx = 320, int heightPx = 180) : PrivateDisplayTest(widthPx, heightPx) {}

    void SetUp() override;

    ScreenCaptureEngine::Setup setup(double fragmentInterval = ScreenCaptureEngine::Setup::kMovieFragmentInterval);
    ScreenCaptureEngine::Config config(CaptureScope scope);
    CaptureScope wholeDisplay();

    // Starts and waits for the first frame; its time, or nothing when it did not come.
    std::optional<double> startAndWaitForTheFirstFrame(ScreenCaptureEngine& engine, const CaptureScope& scope);

    std::filesystem::path movie() const { return folder_ / "screen.mov"; }

    xcb_window_t backdrop_ = 0;
    ScratchFolder folder_;
    Callbacks callbacks_;
};

}  // namespace tavix::testing
