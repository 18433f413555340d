// A region recording made the way a user makes one, in the tavix executable started without arguments,
// driven only by real pointer input (xdotool) on a private display: "选区", a 640 x 360 drag on the
// overlay, start, three seconds, stop on the recording panel; then the edit page, the package on disk, its
// card in the library and a double click that opens it again. Screenshots of each step go to app/.
#include "support/MediaFixtures.h"
#include "support/PrivateDisplayTest.h"
#include "support/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace tavix::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Points of the main window (1060 x 720, its top bar 40 high) the test presses, in window pixels at scale 1:
// the places where the root page and the recording page lay these out.
constexpr int kRegionTabX = 308, kRegionTabY = 112;  // "选区"
constexpr int kStartButtonX = 190, kStartButtonY = 686;
constexpr int kLibraryTabX = 102, kTabsY = 20;          // "录制库"
constexpr int kEditTabX = 167, kEditTabPillLeft = 146;  // "编辑", and a point inside its pill beside the text
constexpr int kFirstCardX = 292, kFirstCardY = 180;     // the first card's picture
// The recording panel (340 x 48): its stop button sits at the right end.
constexpr int kPanelWidth = 340, kPanelHeight = 48, kStopFromRight = 41;
// The drag on the overlay, in root pixels: 640 x 360 from (100, 100).
constexpr int kDragLeft = 100, kDragTop = 100, kDragWidth = 640, kDragHeight = 360;

using SeenWindow = X11HelperClient::MappedWindow;

class RegionRecordingTest : public PrivateDisplayTest {
protected:
    void SetUp() override {
        PrivateDisplayTest::SetUp();
        if (HasFatalFailure()) return;
        fs::create_directories(scratch / "config" / "Tavix");
        std::ofstream(scratch / "config" / "Tavix" / "Tavix.conf")
            << "[General]\nrecordingLibraryPath=" << library.string() << "\n";
        const char* folder = std::getenv("TAVIX_SCREENSHOT_DIR");
        shots =
            fs::path(folder && *folder ? folder : fs::path(TAVIX_BINARY).parent_path().parent_path() / "screenshots") /
            "app";
        fs::create_directories(shots);
    }
    void TearDown() override {
        if (app.state() != QProcess::NotRunning) {
            app.terminate();
            if (!app.waitForFinished(20000)) app.kill();
        }
    }

    void launch() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(server_->display()));
        env.insert("HOME", QString::fromStdString(scratch.path().string()));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString((scratch / "config").string()));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(scratch.path().string()));
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QStringLiteral(TAVIX_BINARY), {});
        ASSERT_TRUE(app.waitForStarted(10000));
    }

    std::optional<SeenWindow> windowOfSize(int width, int height) {
        for (const SeenWindow& window : helper_->mappedWindows())
            if (window.width == width && window.height == height) return window;
        return std::nullopt;
    }
    bool waitFor(const std::function<bool()>& condition, std::chrono::seconds timeout = 30s) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition()) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    void xdotool(const QStringList& arguments) {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(server_->display()));
        tool.setProcessEnvironment(env);
        tool.start("xdotool", arguments);
        ASSERT_TRUE(tool.waitForFinished(10000));
        ASSERT_EQ(tool.exitCode(), 0) << arguments.join(' ').toStdString() << ": "
                                      << tool.readAllStandardError().toStdString();
    }
    void clickAt(int x, int y, int count = 1) {
        xdotool({"mousemove", QString::number(x), QString::number(y)});
        std::this_thread::sleep_for(150ms);  // the pointer rests before the press, as a hand would
        xdotool({"click", "--repeat", QString::number(count), "--delay", "80", "1"});
    }
    void dragFromTo(int x0, int y0, int x1, int y1) {
        xdotool({"mousemove", QString::number(x0), QString::number(y0)});
        xdotool({"mousedown", "1"});
        constexpr int kSteps = 12;
        for (int step = 1; step <= kSteps; ++step) {
            xdotool({"mousemove", QString::number(x0 + (x1 - x0) * step / kSteps),
                     QString::number(y0 + (y1 - y0) * step / kSteps)});
            std::this_thread::sleep_for(20ms);
        }
        xdotool({"mouseup", "1"});
    }

    // The whole display now, written to app/e2e-region-<name>.png.
    void screen(const std::string& name) {
        const std::vector<uint32_t> pixels = helper_->screenPixels(0, 0, widthPx_, heightPx_);
        QImage image(widthPx_, heightPx_, QImage::Format_RGB32);
        for (int row = 0; row < heightPx_; ++row)
            std::copy_n(pixels.begin() + row * widthPx_, widthPx_, reinterpret_cast<uint32_t*>(image.scanLine(row)));
        const fs::path file = shots / ("e2e-region-" + name + ".png");
        EXPECT_TRUE(image.save(QString::fromStdString(file.string()))) << file;
    }
    // The grey level of one pixel of the display.
    int greyAt(int x, int y) { return qGray(helper_->screenPixels(x, y, 1, 1).front()); }
    // Whether the root page's "编辑" tab is the current one (its pill is filled white).
    bool editTabIsCurrent(const SeenWindow& main) { return greyAt(main.x + kEditTabPillLeft, main.y + kTabsY) > 200; }
    std::optional<fs::path> onlyPackage() {
        std::vector<fs::path> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(library, error))
            if (entry.path().extension() == ".recording" && fs::exists(entry.path() / "meta.json"))
                found.push_back(entry.path());
        if (found.size() != 1) return std::nullopt;
        return found.front();
    }

    ScratchFolder scratch;
    fs::path library = scratch / "Library";
    fs::path shots;
    QProcess app;
};

TEST_F(RegionRecordingTest, ARegionDraggedOutIsRecordedOpenedAndListed) {
    launch();
    std::optional<SeenWindow> main;
    ASSERT_TRUE(waitFor([&] { return (main = windowOfSize(1060, 720)).has_value(); })) << "no main window";
    std::this_thread::sleep_for(1500ms);  // the page has drawn and read its permissions
    screen("1-record-page");

    clickAt(main->x + kRegionTabX, main->y + kRegionTabY);
    ASSERT_TRUE(waitFor([&] { return windowOfSize(widthPx_, heightPx_).has_value(); })) << "no region overlay";
    std::this_thread::sleep_for(500ms);
    screen("2-overlay");
    dragFromTo(kDragLeft, kDragTop, kDragLeft + kDragWidth, kDragTop + kDragHeight);
    ASSERT_TRUE(waitFor([&] { return !windowOfSize(widthPx_, heightPx_) && windowOfSize(1060, 720); }))
        << "the overlay stays or the main window does not come back";
    std::this_thread::sleep_for(800ms);
    screen("3-region-picked");

    clickAt(main->x + kStartButtonX, main->y + kStartButtonY);
    std::optional<SeenWindow> panel;
    ASSERT_TRUE(waitFor([&] { return (panel = windowOfSize(kPanelWidth, kPanelHeight)).has_value(); }))
        << "no recording panel";
    std::this_thread::sleep_for(3s);
    screen("4-recording");
    clickAt(panel->x + kPanelWidth - kStopFromRight, panel->y + kPanelHeight / 2);

    std::optional<fs::path> package;
    ASSERT_TRUE(
        waitFor([&] { return (package = onlyPackage()).has_value() && !windowOfSize(kPanelWidth, kPanelHeight); }, 60s))
        << "no finished package in " << library;
    ASSERT_TRUE(waitFor([&] { return windowOfSize(1060, 720).has_value(); })) << "the main window does not return";
    EXPECT_TRUE(waitFor([&] { return editTabIsCurrent(*main); })) << "the edit page is not shown";
    std::this_thread::sleep_for(1s);
    screen("5-edit-page");

    QFile metaFile(QString::fromStdString((*package / "meta.json").string()));
    ASSERT_TRUE(metaFile.open(QIODevice::ReadOnly));
    const QJsonObject meta = QJsonDocument::fromJson(metaFile.readAll()).object();
    const QJsonObject region = meta["scope"].toObject()["region"].toObject();
    ASSERT_FALSE(region.isEmpty()) << "the scope is no region";
    const QJsonArray rect = region["rect"].toArray();
    // Global points have their origin at the bottom left: the drag's top is 100 below the screen's top.
    EXPECT_EQ(rect[0].toArray(), (QJsonArray{kDragLeft, heightPx_ - kDragTop - kDragHeight}));
    EXPECT_EQ(rect[1].toArray(), (QJsonArray{kDragWidth, kDragHeight}));
    EXPECT_EQ(meta["captureWidth"].toInt(), kDragWidth);
    EXPECT_EQ(meta["captureHeight"].toInt(), kDragHeight);
    const auto stream = tavix::media::testing::probeVideoStream(*package / "screen.mov");
    EXPECT_EQ(stream.at("width"), "640");
    EXPECT_EQ(stream.at("height"), "360");
    EXPECT_GE(meta["duration"].toDouble(), 2.5);

    clickAt(main->x + kLibraryTabX, main->y + kTabsY);
    EXPECT_TRUE(waitFor([&] { return !editTabIsCurrent(*main); }));
    std::this_thread::sleep_for(1500ms);
    screen("6-library");
    // The card stands out from the page around it.
    EXPECT_NE(greyAt(main->x + kFirstCardX, main->y + 300), greyAt(main->x + kFirstCardX, main->y + 600))
        << "no card where the first card stands";

    clickAt(main->x + kFirstCardX, main->y + kFirstCardY, 2);
    EXPECT_TRUE(waitFor([&] { return editTabIsCurrent(*main); })) << "a double click on the card does not open it";
    std::this_thread::sleep_for(1s);
    screen("7-edit-page-again");
}

}  // namespace
}  // namespace tavix::testing
