// A recording made the way a user makes one: the tavix executable on a private display with a scratch home,
// its start button clicked with xdotool, three seconds recorded, the recording panel's stop button clicked;
// the main window comes back on the edit page with the new recording open. The recording shows the desktop
// where the panel stood, as the screen did beside it.
#include "base/settings/SettingsStore.h"
#include "model/library/RecordingLibrary.h"
#include "platform/media/VideoFrameReader.h"
#include "support/PrivateDisplayTest.h"
#include "support/ScratchFolder.h"
#include "support/TestDesktop.h"

#include <QDir>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

namespace tavix::testing {
namespace {

namespace fs = std::filesystem;
using Window = X11HelperClient::MappedWindow;

constexpr uint32_t kRose = 0xE55959;  // the start button's and the panel's stop button's fill

bool nearColour(uint32_t pixel, uint32_t colour, int tolerance = 12) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((pixel >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

class RecordingEndToEndTest : public PrivateDisplayTest {
protected:
    void SetUp() override {
        PrivateDisplayTest::SetUp();
        if (HasFatalFailure()) return;
        settings::SettingsStore store(QString::fromStdString((scratch.path() / "config/Tavix/Tavix.conf").string()));
        store.setString(RecordingLibrary::kRootKey, QString::fromStdString(library().string()));
        // This display has no microphone or camera; the recording is the screen and its events.
        for (const char* key : {"capture.microphone", "capture.systemAudio", "capture.camera"})
            store.setBool(QString::fromLatin1(key), false);
    }
    void TearDown() override {
        if (tavix.state() != QProcess::NotRunning) {
            tavix.terminate();
            if (!tavix.waitForFinished(30000)) tavix.kill();
        }
    }

    fs::path library() const { return scratch.path() / "library"; }
    fs::path logFile() const { return scratch.path() / "tavix.log"; }
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(server_->display()));
        env.insert("HOME", QString::fromStdString(scratch.path().string()));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString((scratch.path() / "config").string()));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(scratch.path().string()));
        return env;
    }
    void clickWithXdotool(int x, int y) {
        QProcess xdotool;
        xdotool.setProcessEnvironment(environment());
        xdotool.start("xdotool", {"mousemove", QString::number(x), QString::number(y), "click", "1"});
        ASSERT_TRUE(xdotool.waitForFinished(10000));
        ASSERT_EQ(xdotool.exitCode(), 0);
    }
    static bool waitFor(const std::function<bool()>& condition, std::chrono::seconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    std::optional<Window> windowNamed(const std::function<bool(const std::string&)>& wanted) {
        for (const Window& window : helper_->mappedWindows())
            if (wanted(window.name)) return window;
        return std::nullopt;
    }
    std::optional<Window> mainWindow() {
        return windowNamed([](const std::string& name) { return name == "Tavix"; });
    }
    // The centre of the rose pixels in a rectangle of the screen, if any.
    std::optional<std::pair<int, int>> roseCentre(int x, int y, int width, int height) {
        // Only what lies on the screen (a window manager may leave part of a window beyond it).
        width = std::min(width, widthPx_ - x);
        height = std::min(height, heightPx_ - y);
        const std::vector<uint32_t> pixels = helper_->screenPixels(x, y, width, height);
        int left = width, right = -1, top = height, bottom = -1;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                if (nearColour(pixels[size_t(row * width + column)], kRose)) {
                    left = std::min(left, column);
                    right = std::max(right, column);
                    top = std::min(top, row);
                    bottom = std::max(bottom, row);
                }
        if (right < 0) return std::nullopt;
        return std::pair{x + (left + right) / 2, y + (top + bottom) / 2};
    }
    void screenshot(const QString& name) {
        const int width = widthPx_, height = heightPx_;
        const std::vector<uint32_t> pixels = helper_->screenPixels(0, 0, width, height);
        QImage image(width, height, QImage::Format_RGB32);
        for (int row = 0; row < height; ++row)
            std::copy_n(pixels.begin() + row * width, width, reinterpret_cast<uint32_t*>(image.scanLine(row)));
        save(image, name);
    }
    // $TAVIX_SCREENSHOT_DIR/app/<name>.png, with the test desktop's name on a managed or composited one.
    void save(const QImage& image, QString name) {
        if (windowManaged()) name += "-" + QString::fromLatin1(testDesktopName());
        const QString folder =
            qEnvironmentVariable("TAVIX_SCREENSHOT_DIR", QStringLiteral(TAVIX_SOURCE_DIR "/build/screenshots")) +
            "/app";
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(folder + "/" + name + ".png"));
    }
    std::string log() const {
        QFile file(QString::fromStdString(logFile().string()));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    ScratchFolder scratch;
    QProcess tavix;
};

TEST_F(RecordingEndToEndTest, AClickOnStartThreeSecondsAndThePanelsStopOpenTheNewRecordingInTheEditor) {
    tavix.setProcessEnvironment(environment());
    tavix.setStandardOutputFile(QString::fromStdString(logFile().string()));
    tavix.setStandardErrorFile(QString::fromStdString(logFile().string()), QIODevice::Append);
    tavix.start(QStringLiteral(TAVIX_BINARY), {});
    ASSERT_TRUE(tavix.waitForStarted(10000));
    ASSERT_TRUE(waitFor([&] { return mainWindow().has_value(); }, std::chrono::seconds(30))) << "no window";
    const Window main = *mainWindow();
    const uint32_t desktop = helper_->screenPixels(40, heightPx_ - 20, 1, 1).front();  // beside the window

    // The start button: the rose bar at the foot of the recording page (the left 380 pixels).
    std::optional<std::pair<int, int>> start;
    ASSERT_TRUE(waitFor([&] { return (start = roseCentre(main.x, main.y, 380, main.height)).has_value(); },
                        std::chrono::seconds(30)))
        << "no start button on screen";
    screenshot("e2e-record-page");
    clickWithXdotool(start->first, start->second);

    ASSERT_TRUE(waitFor([&] { return !mainWindow().has_value(); }, std::chrono::seconds(30)))
        << "the main window stays while recording";
    // The panel: our other window on the screen (a window manager keeps a window of its own off it).
    std::optional<Window> panel;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const Window& window : helper_->mappedWindows())
                if (window.name != "Tavix" && window.x >= 0 && window.y >= 0 && window.width > 1) panel = window;
            return panel.has_value();
        },
        std::chrono::seconds(30)))
        << "no recording panel";
    std::this_thread::sleep_for(std::chrono::seconds(3));
    screenshot("e2e-recording");

    // The panel's stop button: the rose pill at its right end (the pulsing dot is at its left).
    const int half = panel->width / 2;
    const auto stop = roseCentre(panel->x + half, panel->y, panel->width - half, panel->height);
    ASSERT_TRUE(stop) << "no stop button on the panel";
    clickWithXdotool(stop->first, stop->second);

    ASSERT_TRUE(waitFor([&] { return mainWindow().has_value(); }, std::chrono::seconds(60)))
        << "the main window does not come back";
    std::vector<fs::path> packages;
    ASSERT_TRUE(waitFor(
        [&] {
            packages.clear();
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(library(), error))
                if (entry.path().extension() == ".recording") packages.push_back(entry.path());
            return packages.size() == 1 && fs::exists(packages.front() / "meta.json");
        },
        std::chrono::seconds(30)));
    const std::string opened = "opened " + packages.front().filename().string();
    EXPECT_TRUE(waitFor([&] { return log().find(opened) != std::string::npos; }, std::chrono::seconds(30)))
        << "the editor did not open " << packages.front() << "\n"
        << log();
    // The window back on screen draws again: its top bar's tabs.
    const Window back = *mainWindow();
    EXPECT_TRUE(waitFor(
        [&] {
            const std::vector<uint32_t> bar = helper_->screenPixels(back.x, back.y, back.width, 40);
            return std::any_of(bar.begin(), bar.end(), [](uint32_t pixel) { return pixel != 0; });
        },
        std::chrono::seconds(30)))
        << "the window comes back black";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    screenshot("e2e-edit-page");

    // The recording's last picture: where the panel stood, the desktop as the screen showed it before.
    auto movie = media::VideoFrameReader::open(packages.front() / "screen.mov");
    ASSERT_TRUE(movie) << movie.error().message;
    media::VideoFrame frame, last;
    while (true) {
        auto more = movie->next(frame);
        ASSERT_TRUE(more) << more.error().message;
        if (!*more) break;
        last = frame;
    }
    const media::RgbaImage& picture = last.image;
    ASSERT_EQ(picture.width, widthPx_);
    QImage shown(picture.pixels.data(), picture.width, picture.height, picture.stride(), QImage::Format_RGBA8888);
    save(shown.copy(), "e2e-recording-frame");
    for (const int x : {panel->x + 20, panel->x + panel->width / 2, panel->x + panel->width - 30}) {
        const uint8_t* rgba = picture.pixel(x, panel->y + panel->height / 2);
        const uint32_t pixel = uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
        EXPECT_TRUE(nearColour(pixel, desktop, 24))
            << std::hex << "at " << std::dec << x << ": 0x" << std::hex << pixel << ", the desktop 0x" << desktop;
    }
}

}  // namespace
}  // namespace tavix::testing
