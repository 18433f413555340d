// A recording's whole road through the windowed application over a scratch home and the real session on the
// test program's display: the start button pressed with real input shows the recording panel and puts the
// main window away, the recording runs, the panel's stop finishes the package, the panel goes, the window
// comes back on the edit page with the new recording open. A recording of another program's window that
// closes meanwhile takes the same road by itself (a second launch meanwhile leaves the window away), and
// the recording page tells why it ended; a microphone that cannot open is told there too, and so is a region
// that a monitor change left off the screen. A sound server that dies during a recording and comes back later
// is told as away, not as a refusal, and the microphone and the system audio are recorded again once it is
// back, without a restart.
#include "app/shell/RootView.h"
#include "app/state/CaptureToggles.h"
#include "app/state/ScopeSelection.h"
#include "app/shell/TavixApp.h"
#include "base/settings/SettingsStore.h"
#include "capture/PermissionManager.h"
#include "capture/RecordingHUD.h"
#include "capture/RegionSelector.h"
#include "capture/RecordingSession.h"
#include "model/library/RecordingLibrary.h"
#include "platform/media/VideoFrameReader.h"
#include "platform/x11/OwnPanels.h"
#include "platform/x11/XReply.h"
#include "render/controller/PreviewController.h"
#include "support/EventLoopWaits.h"
#include "support/MediaFixtures.h"
#include "support/PrivateAudioServer.h"
#include "support/ScopedEnv.h"
#include "support/ScratchFolder.h"
#include "support/TestWindowProcess.h"
#include "support/X11HelperClient.h"
#include "support/ui/QtTwoMonitors.h"
#include "support/ui/RealInput.h"
#include "support/ui/UiWindow.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace tavix::app {
namespace {

using Case = RecordingSessionState::Case;

QQuickItem* findItem(QQuickItem* under, const QString& name) {
    if (under->objectName() == name) return under;
    for (QQuickItem* child : under->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
}

// The application over a scratch home: settings with the side streams as given, the main window shown on
// the recording page, the library in the home.
class Road {
public:
    explicit Road(bool microphone, bool systemAudio = false)
        : homeVariable_("HOME", home_.path().string()),
          configVariable_("XDG_CONFIG_HOME", (home_.path() / ".config").string()) {
        settings::SettingsStore store(QString::fromStdString((home_.path() / ".config/Tavix/Tavix.conf").string()));
        for (const char* key : {"capture.keyboard", "capture.camera"}) store.setBool(QString::fromLatin1(key), false);
        store.setBool(QStringLiteral("capture.microphone"), microphone);
        store.setBool(QStringLiteral("capture.systemAudio"), systemAudio);
        app_ = std::make_unique<TavixApp>(QStringList{"tavix"});
        app_->showMainWindow();
        objects = app_->objects();
        objects.library->setRoot(home_.path() / "library");
    }

    QQuickWindow& window() { return *app_->mainWindow(); }
    TavixApp& app() { return *app_; }
    RootView& root() { return *window().findChild<RootView*>(); }
    void click(QQuickItem* item, QWindow& in) { input.click(item, in); }
    // Presses the start button and waits for the recording to run.
    void start() {
        QQuickItem* button = findItem(window().contentItem(), "startStopButton");
        ASSERT_NE(button, nullptr);
        click(button, window());
        // Until the new recording runs or fails (the last one's finished state stays until the start).
        ASSERT_TRUE(testing::processEventsUntil(
            [&] {
                const Case state = objects.session->state().kind();
                return state == Case::recording || state == Case::failed;
            },
            60000));
        ASSERT_EQ(objects.session->state(), RecordingSessionState::recording());
    }
    // Stops the running recording with the panel's stop button and waits for its package.
    std::filesystem::path stop() {
        auto* panel = qobject_cast<QQuickWindow*>(RecordingHUD::shared().panelWindow());
        EXPECT_NE(panel, nullptr);
        if (!panel) return {};
        EXPECT_TRUE(testing::processEventsUntil([&] { return panel->isExposed(); }, 5000));
        QQuickItem* stop = findItem(panel->contentItem(), "stopButton");
        EXPECT_NE(stop, nullptr);
        if (!stop) return {};
        click(stop, *panel);
        EXPECT_TRUE(
            testing::processEventsUntil([&] { return objects.session->state().kind() == Case::finished; }, 60000))
            << objects.session->state().debugText();
        EXPECT_TRUE(testing::processEventsUntil([&] { return window().isVisible(); }, 10000));
        return objects.session->state().package();
    }
    // Clicks the tab of that name ("录制", "录制库", "编辑").
    void showTab(const QString& name) {
        QQuickItem* tab = findItem(window().contentItem(), "tab_" + name);
        ASSERT_NE(tab, nullptr) << name.toStdString();
        click(tab, window());
        testing::processEventsFor(300);
    }
    QQuickItem* item(const char* name) { return findItem(window().contentItem(), QString::fromLatin1(name)); }
    // Once the main window shows (framed by a window manager, if any), moves its frame's top left to `topLeft`
    // (root pixels) and waits for it there.
    void placeWindow(QPoint topLeft) {
        ASSERT_TRUE(testing::processEventsUntil([&] { return window().isExposed(); }, 10000));
        testing::processEventsFor(500);
        window().setFramePosition(topLeft);
        ASSERT_TRUE(testing::processEventsUntil([&] { return window().frameGeometry().topLeft() == topLeft; }, 5000))
            << "the window did not move";
        testing::processEventsFor(500);
    }
    // Taps "选区" and drags from `from` to `to` (root pixels) over the region selector's overlays on two
    // monitors, the drag beginning on RIGHT's; waits for the region to be picked.
    void dragRegionOnTwoMonitors(QPoint from, QPoint to) {
        click(findItem(window().contentItem(), "scopeTab_选区"), window());
        ASSERT_TRUE(testing::processEventsUntil(
            [] {
                const auto overlays = RegionSelector::shared().overlays();
                return overlays.size() == 2 && overlays[0]->window().isExposed() && overlays[1]->window().isExposed();
            },
            10000));
        input.movePointer(from);
        input.pressButton(1);
        for (int step = 1; step <= 10; ++step) input.movePointer(from + (to - from) * step / 10);
        input.settle(RegionSelector::shared().overlays()[1]->window());
        input.releaseButton(1);
        ASSERT_TRUE(testing::processEventsUntil([&] { return objects.scopeSel->pickedRegion().has_value(); }, 5000));
    }
    void screenshot(const char* name) {
        testing::processEventsFor(400);
        window().grabWindow().save(testing::screenshotPath("recorder", name));
    }

    AppObjects objects;
    testing::RealInput input;

private:
    testing::ScratchFolder home_;
    testing::ScopedEnv homeVariable_;
    testing::ScopedEnv configVariable_;
    std::unique_ptr<TavixApp> app_;
};

// Whether a window's frame (logical pixels, ratio 1) stands wholly on one of the monitors.
static bool whollyOnOneOf(const QRect& frame, std::initializer_list<Rect> monitors) {
    for (const Rect& monitor : monitors)
        if (QRect(int(monitor.x), int(monitor.y), int(monitor.width), int(monitor.height)).contains(frame)) return true;
    return false;
}

// Two monitors, Tavix's window split between them (its client area exactly half on each, and 10 px either way):
// the recording panel stands on the monitor that 全屏 records. Then, with the window on RIGHT, RIGHT is removed
// during a recording of another program's window (which goes on: a window is not tied to a monitor): the panel
// goes to LEFT at once, and the window comes back wholly on LEFT.
TEST(RecordingRoadTest, OnTwoMonitorsThePanelAndTheRecordingShareTheirScreenAndAllStaysOnAMonitorThatExists) {
    testing::QtTwoMonitors monitors(std::getenv("DISPLAY"), 1280, 720);
    Road road(false);
    QQuickWindow& window = road.window();
    ASSERT_TRUE(testing::processEventsUntil([&] { return window.isExposed(); }, 10000));
    testing::processEventsFor(500);  // a window manager has framed it
    EXPECT_TRUE(whollyOnOneOf(window.frameGeometry(), {monitors.leftPixels(), monitors.rightPixels()}))
        << "the 1060 px wide window on 640 px wide monitors";
    const auto recordedDisplay = [&] {
        const std::filesystem::path package = road.objects.session->state().package();
        return nlohmann::json::parse(std::ifstream(package / "meta.json"))["displayID"].get<uint32_t>();
    };
    const auto stop = [&](QQuickWindow& panel) {
        testing::processEventsFor(800);  // some picture
        road.click(findItem(panel.contentItem(), "stopButton"), panel);
        ASSERT_TRUE(
            testing::processEventsUntil([&] { return road.objects.session->state().kind() == Case::finished; }, 60000));
        ASSERT_TRUE(testing::processEventsUntil([&] { return window.isExposed(); }, 5000));
        testing::processEventsFor(300);
        road.root().selectMode(RootView::Mode::record);  // a finished recording opened the edit page
    };

    for (int offset : {-10, 0, 10}) {
        SCOPED_TRACE(offset);
        const int clientX = 640 - window.width() / 2 + offset;
        window.setFramePosition(QPoint(clientX - window.frameMargins().left(), 0));
        ASSERT_TRUE(testing::processEventsUntil([&] { return window.x() == clientX; }, 5000)) << window.x();
        testing::processEventsFor(300);
        ASSERT_NO_FATAL_FAILURE(road.start());
        auto* panel = qobject_cast<QQuickWindow*>(RecordingHUD::shared().panelWindow());
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(testing::processEventsUntil([&] { return panel->isExposed(); }, 5000));
        const bool panelOnRight = panel->x() >= 640;
        EXPECT_TRUE(whollyOnOneOf(panel->frameGeometry(), {monitors.leftPixels(), monitors.rightPixels()}));
        ASSERT_NO_FATAL_FAILURE(stop(*panel));
        EXPECT_EQ(recordedDisplay(), panelOnRight ? monitors.rightID() : monitors.leftID())
            << "the panel stands on " << (panelOnRight ? "RIGHT" : "LEFT");
        EXPECT_TRUE(whollyOnOneOf(window.frameGeometry(), {monitors.leftPixels(), monitors.rightPixels()}))
            << "the window comes back on one monitor";
    }

    const testing::TestWindowProcess notes(std::getenv("DISPLAY"), Rect{100, 100, 400, 300}, "Notes", "Notes");
    road.objects.scopeSel->setKind(ScopeSelection::Kind::window);
    road.objects.scopeSel->setPickedWindow(CaptureScope::WindowChoice{
        .id = notes.window(), .title = "Notes", .appName = "Notes", .frame = {100, 320, 400, 300}, .pid = notes.pid()});
    window.setFramePosition(QPoint(700, 0));
    ASSERT_TRUE(testing::processEventsUntil([&] { return window.frameGeometry().x() == 700; }, 5000));
    testing::processEventsFor(300);
    ASSERT_NO_FATAL_FAILURE(road.start());
    auto* panel = qobject_cast<QQuickWindow*>(RecordingHUD::shared().panelWindow());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(testing::processEventsUntil([&] { return panel->isExposed(); }, 5000));
    EXPECT_TRUE(whollyOnOneOf(panel->frameGeometry(), {monitors.rightPixels()}));
    monitors.unplugRight();
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return whollyOnOneOf(panel->frameGeometry(), {monitors.leftPixels()}); }, 5000))
        << "the panel at " << panel->x() << "," << panel->y();
    ASSERT_EQ(road.objects.session->state(), RecordingSessionState::recording());
    ASSERT_NO_FATAL_FAILURE(stop(*panel));
    ASSERT_TRUE(testing::processEventsUntil([&] { return window.isExposed(); }, 5000));
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return whollyOnOneOf(window.frameGeometry(), {monitors.leftPixels()}); }, 5000))
        << "the window came back at " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
        << window.frameGeometry().width() << "x" << window.frameGeometry().height();
    testing::processEventsFor(300);
    if (const std::optional<QImage> screen = x11::grabRootPixels({0, 0, 1280, 720}))
        screen->save(testing::screenshotPath("recorder", "monitor-removed-window-back"));
}

// Two monitors, LEFT (primary, with the display's output) and RIGHT (no output), Tavix's window on RIGHT: 全屏
// records RIGHT under the panel, which stands there too; then a region dragged from RIGHT onto LEFT is the part
// on RIGHT in the scope row, the movie and the clicks, and a click on LEFT is left out.
TEST(RecordingRoadTest, OnTwoMonitorsTheMonitorOfTheWindowIsRecordedAndARegionKeepsToItsOwn) {
    testing::QtTwoMonitors monitors(std::getenv("DISPLAY"), 1280, 720);
    const testing::TestWindowProcess onRight(std::getenv("DISPLAY"), Rect{700, 100, 400, 300}, "Right", "Right");
    Road road(false);
    QQuickWindow& window = road.window();
    ASSERT_NO_FATAL_FAILURE(road.placeWindow(QPoint(640, 0)));
    EXPECT_EQ(road.objects.scopeSel->resolvedScope(), CaptureScope::display(monitors.rightID()));

    ASSERT_NO_FATAL_FAILURE(road.start());
    auto* panel = qobject_cast<QQuickWindow*>(RecordingHUD::shared().panelWindow());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(testing::processEventsUntil([&] { return panel->isExposed(); }, 5000));
    EXPECT_EQ(panel->geometry(), QRect(790, 644, 340, 48)) << "the panel stands at the bottom centre of RIGHT";
    testing::processEventsFor(1200);
    if (const std::optional<QImage> screen = x11::grabRootPixels({0, 0, 1280, 720}))
        screen->save(testing::screenshotPath("recorder", "two-monitors-recording-right"));
    road.click(findItem(panel->contentItem(), "stopButton"), *panel);
    ASSERT_TRUE(
        testing::processEventsUntil([&] { return road.objects.session->state().kind() == Case::finished; }, 60000));
    std::filesystem::path package = road.objects.session->state().package();
    nlohmann::json meta = nlohmann::json::parse(std::ifstream(package / "meta.json"));
    EXPECT_EQ(meta["displayID"], monitors.rightID());
    EXPECT_EQ(meta["captureWidth"], 640);
    EXPECT_EQ(meta["captureHeight"], 720);
    auto reader = media::VideoFrameReader::open(package / "screen.mov");
    ASSERT_TRUE(reader) << reader.error().message;
    auto frame = reader->next();
    ASSERT_TRUE(frame && *frame);
    const uint8_t* red = (*frame)->image.pixel(100, 150);
    EXPECT_TRUE(std::abs(red[0] - 0xe0) < 40 && std::abs(red[1] - 0x20) < 40 && std::abs(red[2] - 0x20) < 40)
        << "RIGHT's picture: the red quarter of the window on it, not " << int(red[0]) << "," << int(red[1]) << ","
        << int(red[2]);
    ASSERT_TRUE(testing::processEventsUntil([&] { return window.isVisible(); }, 5000));

    road.root().selectMode(RootView::Mode::record);
    testing::processEventsFor(300);
    ASSERT_NO_FATAL_FAILURE(road.dragRegionOnTwoMonitors({1000, 500}, {300, 200}));
    EXPECT_EQ(road.objects.scopeSel->pickedRegionDisplay(), monitors.rightID());
    EXPECT_EQ(road.objects.scopeSel->pickedRegion(), (Rect{640, 220, 360, 300}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return window.isVisible(); }, 5000));
    EXPECT_EQ(findItem(window.contentItem(), "regionSizeText")->property("text").toString(), "360 × 300");
    road.screenshot("two-monitors-region-row");

    ASSERT_NO_FATAL_FAILURE(road.start());
    testing::processEventsFor(500);
    for (const QPoint click : {QPoint(800, 350), QPoint(300, 300)}) {  // on the region; on LEFT, outside it
        road.input.movePointer(click);
        road.input.pressButton(1);
        road.input.releaseButton(1);
        testing::processEventsFor(300);
    }
    panel = qobject_cast<QQuickWindow*>(RecordingHUD::shared().panelWindow());
    ASSERT_NE(panel, nullptr);
    road.click(findItem(panel->contentItem(), "stopButton"), *panel);
    ASSERT_TRUE(
        testing::processEventsUntil([&] { return road.objects.session->state().kind() == Case::finished; }, 60000));
    package = road.objects.session->state().package();
    meta = nlohmann::json::parse(std::ifstream(package / "meta.json"));
    EXPECT_EQ(meta["captureWidth"], 360);
    EXPECT_EQ(meta["captureHeight"], 300);
    EXPECT_EQ(meta["scope"]["region"]["displayID"], monitors.rightID());
    std::vector<std::pair<double, double>> clicks;
    std::ifstream events(package / "events.jsonl");
    for (std::string line; std::getline(events, line);) {
        const nlohmann::json event = nlohmann::json::parse(line);
        if (event["type"] == "click") clicks.emplace_back(event["x"], event["y"]);
    }
    ASSERT_EQ(clicks.size(), 1u) << "the click on LEFT is outside the region";
    EXPECT_NEAR(clicks[0].first, 160.0 / 360, 1e-6);
    EXPECT_NEAR(clicks[0].second, 150.0 / 300, 1e-6);
    ASSERT_TRUE(testing::processEventsUntil([&] { return window.isVisible(); }, 5000));
}

// A region dragged out on RIGHT, then RIGHT unplugged (LEFT, the left half, stays): the region's monitor is gone.
// The start is refused with the reason on the page, never the region recorded on LEFT nor the whole of LEFT instead:
// nothing lands in the library, the panel goes and the window is back.
TEST(RecordingRoadTest, ARegionLeftOffTheScreenByAMonitorChangeIsRefusedWithTheReason) {
    testing::QtTwoMonitors monitors(std::getenv("DISPLAY"), 1280, 720);
    Road road(false);
    QQuickWindow& window = road.window();
    ASSERT_TRUE(testing::processEventsUntil([&] { return window.isExposed(); }, 10000));
    testing::processEventsFor(500);

    ASSERT_NO_FATAL_FAILURE(road.dragRegionOnTwoMonitors({800, 200}, {1100, 500}));
    EXPECT_EQ(road.objects.scopeSel->pickedRegion(), (Rect{800, 220, 300, 300}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return window.isVisible(); }, 5000));
    road.screenshot("region-picked-on-a-monitor-then-unplugged");

    monitors.unplugRight();
    testing::processEventsFor(500);
    QQuickItem* button = findItem(window.contentItem(), "startStopButton");
    ASSERT_NE(button, nullptr);
    road.click(button, window);
    ASSERT_TRUE(
        testing::processEventsUntil([&] { return road.objects.session->state().kind() == Case::failed; }, 60000))
        << road.objects.session->state().debugText();
    // Told as it was dragged, from the screen's top left.
    const std::string refusal = "区域所在的显示器已断开连接：区域 800,200 300×300，没有录制";
    EXPECT_EQ(road.objects.session->state(), RecordingSessionState::failed(refusal));
    EXPECT_EQ(road.objects.session->packageURL(), std::nullopt);
    const std::filesystem::path library = road.objects.library->root();
    EXPECT_TRUE(!std::filesystem::exists(library) || std::filesystem::is_empty(library)) << "nothing was recorded";
    ASSERT_TRUE(testing::processEventsUntil([&] { return window.isVisible(); }, 5000)) << "the window is back";
    EXPECT_FALSE(RecordingHUD::shared().panelWindow() && RecordingHUD::shared().panelWindow()->isVisible());
    EXPECT_EQ(findItem(window.contentItem(), "failureText")->property("text").toString().toStdString(), refusal);
    road.screenshot("region-off-the-screen-refused");
}

// Two monitors, Tavix's window on RIGHT, 全屏 recording RIGHT; RIGHT is removed while the screen keeps its size, as
// `xrandr --delmonitor RIGHT` does or unplugging a monitor before the desktop is rearranged. The recording ends
// by itself at once, as when the screen shrinks: the panel goes, the window comes back on LEFT with the recording
// open in the editor, meta.json says it was interrupted and why, and the recording page says why too.
TEST(RecordingRoadTest, ARecordedMonitorThatIsRemovedEndsTheRecordingAtOnceAndThePageTellsWhy) {
    const std::string monitorGone = "屏幕捕获意外停止：录制的显示器已断开连接";
    testing::QtTwoMonitors monitors(std::getenv("DISPLAY"), 1280, 720);
    const testing::TestWindowProcess onRight(std::getenv("DISPLAY"), Rect{700, 100, 400, 300}, "Right", "Right");
    Road road(false);
    QQuickWindow& window = road.window();
    ASSERT_NO_FATAL_FAILURE(road.placeWindow(QPoint(640, 0)));
    ASSERT_EQ(road.objects.scopeSel->resolvedScope(), CaptureScope::display(monitors.rightID()));

    ASSERT_NO_FATAL_FAILURE(road.start());
    testing::processEventsFor(1000);
    const double elapsedAtRemoval = road.objects.session->elapsed();
    monitors.unplugRight();
    ASSERT_TRUE(
        testing::processEventsUntil([&] { return road.objects.session->state().kind() == Case::finished; }, 10000))
        << "still " << road.objects.session->state().debugText() << " after its monitor went";
    const std::filesystem::path package = road.objects.session->state().package();
    EXPECT_TRUE(testing::processEventsUntil([&] { return !RecordingHUD::shared().isShown(); }, 5000))
        << "the panel stays up after the recording ended";
    ASSERT_TRUE(testing::processEventsUntil([&] { return window.isVisible(); }, 5000)) << "the window stays away";
    EXPECT_TRUE(testing::processEventsUntil([&] { return road.root().mode() == RootView::Mode::edit; }, 10000));
    EXPECT_EQ(road.objects.preview->projectPath().toStdString(), package.string());
    const nlohmann::json meta = nlohmann::json::parse(std::ifstream(package / "meta.json"));
    EXPECT_EQ(meta["displayID"], monitors.rightID());
    EXPECT_EQ(meta.value("interrupted", false), true);
    EXPECT_EQ(meta.value("interruptReason", ""), monitorGone);
    EXPECT_LT(meta.value("duration", 0.0), elapsedAtRemoval + 1.0) << "the recording went on after its monitor went";
    road.screenshot("monitor-removed-edit-page");

    road.root().selectMode(RootView::Mode::record);
    testing::processEventsFor(300);
    QQuickItem* notice = road.item("startNotice");
    ASSERT_NE(notice, nullptr) << "no notice on the recording page";
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->property("text").toString().toStdString(), monitorGone);
    road.screenshot("monitor-removed-record-page");
}

// A region dragged out on RIGHT while LEFT is primary, then RIGHT made primary in its own place (as `xrandr
// --delmonitor RIGHT --setmonitor '*RIGHT' …` does: global screen space now starts at RIGHT's top left): the region is
// recorded on RIGHT where it was dragged, as the picture of the window under it shows, and meta.json names RIGHT.
TEST(RecordingRoadTest, ARegionIsRecordedWhereItWasDraggedAfterItsMonitorIsMadePrimary) {
    testing::QtTwoMonitors monitors(std::getenv("DISPLAY"), 1280, 720);
    const testing::TestWindowProcess onRight(std::getenv("DISPLAY"), Rect{700, 100, 400, 300}, "Right", "Right");
    Road road(false);
    QQuickWindow& window = road.window();
    ASSERT_TRUE(testing::processEventsUntil([&] { return window.isExposed(); }, 10000));
    testing::processEventsFor(500);
    // Where the window manager put the window: the region is dragged over its red and yellow quarters, on RIGHT.
    testing::X11HelperClient helper(std::getenv("DISPLAY"));
    const auto placed =
        x11::waitForReply(helper.get(), xcb_translate_coordinates(helper.get(), onRight.window(), helper.root(), 0, 0),
                          xcb_translate_coordinates_reply);
    ASSERT_TRUE(placed);
    const QPoint from(placed->dst_x + 100, placed->dst_y + 50);
    ASSERT_TRUE(from.x() >= 640 && from.x() + 300 <= 1280 && from.y() + 200 <= 720)
        << "the window stands at " << placed->dst_x << "," << placed->dst_y;
    ASSERT_NO_FATAL_FAILURE(road.dragRegionOnTwoMonitors(from, from + QPoint(300, 200)));
    EXPECT_EQ(road.objects.scopeSel->pickedRegionDisplay(), monitors.rightID());
    ASSERT_TRUE(testing::processEventsUntil([&] { return window.isVisible(); }, 5000));
    road.screenshot("region-dragged-on-right");

    helper.deleteMonitor("RIGHT");
    helper.setMonitor("RIGHT", true, monitors.rightPixels(), {});
    helper.sync();
    testing::processEventsFor(500);
    // Global screen space from RIGHT's top left now.
    const Rect dragged{double(from.x() - 640), double(720 - from.y() - 200), 300, 200};
    ASSERT_EQ(road.objects.scopeSel->resolvedScope(), CaptureScope::region(monitors.rightID(), dragged))
        << "at its place on RIGHT";
    ASSERT_NO_FATAL_FAILURE(road.start());
    testing::processEventsFor(1000);
    // What the screen shows at the dragged place meanwhile (a window manager may have moved the window when the
    // monitors changed): the picture must show the same.
    const std::vector<uint32_t> shown = helper.screenPixels(from.x(), from.y(), 300, 200);
    const std::filesystem::path package = road.stop();
    ASSERT_FALSE(package.empty());
    const nlohmann::json meta = nlohmann::json::parse(std::ifstream(package / "meta.json"));
    EXPECT_EQ(meta["displayID"], monitors.rightID());
    EXPECT_EQ(meta["captureWidth"], 300);
    EXPECT_EQ(meta["captureHeight"], 200);
    EXPECT_EQ(meta["scope"]["region"]["displayID"], monitors.rightID());
    EXPECT_EQ(meta["scope"]["region"]["rect"], nlohmann::json::array({nlohmann::json::array({dragged.x, dragged.y}),
                                                                      nlohmann::json::array({300.0, 200.0})}));
    auto reader = media::VideoFrameReader::open(package / "screen.mov");
    ASSERT_TRUE(reader) << reader.error().message;
    auto frame = reader->next();
    ASSERT_TRUE(frame && *frame);
    const auto near = [](const uint8_t* pixel, uint32_t rgb) {
        return std::abs(pixel[0] - int(rgb >> 16)) < 40 && std::abs(pixel[1] - int((rgb >> 8) & 0xff)) < 40 &&
               std::abs(pixel[2] - int(rgb & 0xff)) < 40;
    };
    const std::set<uint32_t> quarters{testing::TestWindowProcess::kTopLeft, testing::TestWindowProcess::kTopRight,
                                      testing::TestWindowProcess::kBottomLeft,
                                      testing::TestWindowProcess::kBottomRight};
    // Inside the window wherever the window manager left it, within a hundred pixels.
    for (const QPoint sample : {QPoint(20, 20), QPoint(100, 100), QPoint(150, 150)}) {
        const uint32_t there = shown[size_t(sample.y()) * 300 + size_t(sample.x())];
        EXPECT_TRUE(quarters.contains(there)) << "the window is not at the dragged place: " << std::hex << there;
        const uint8_t* pixel = (*frame)->image.pixel(sample.x(), sample.y());
        EXPECT_TRUE(near(pixel, there)) << "not the dragged place at " << sample.x() << "," << sample.y() << ": "
                                        << int(pixel[0]) << "," << int(pixel[1]) << "," << int(pixel[2]) << " for "
                                        << std::hex << there;
    }
    const media::RgbaImage& first = (*frame)->image;
    QImage(first.pixels.data(), first.width, first.height, first.stride(), QImage::Format_RGBA8888)
        .save(testing::screenshotPath("recorder", "region-on-right-made-primary-first-picture"));
    road.root().selectMode(RootView::Mode::record);
    road.screenshot("region-on-right-made-primary-record-page");
}

// The picked window closes before the start: it is no longer picked at once, its row leaves the open list, and the
// page says which window closed and asks for another. A new window of the same application that takes its ID (the X
// server hands a closed program's IDs to the next) is listed, but neither picked nor recorded: a start is refused with
// the reason and nothing lands in the library.
TEST(RecordingRoadTest, APickedWindowThatClosesIsNoLongerPickedAndNoOtherWindowIsRecordedInItsPlace) {
    Road road(false);
    QQuickWindow& window = road.window();
    ASSERT_TRUE(testing::processEventsUntil([&] { return window.isExposed(); }, 10000));
    auto victim = std::make_unique<testing::TestWindowProcess>(std::getenv("DISPLAY"), Rect{700, 120, 480, 320},
                                                               "victim", "XTerm");
    const uint32_t picked = victim->window();
    const QString pickedRow = QStringLiteral("windowRow_%1").arg(picked);
    road.click(findItem(window.contentItem(), "scopeTab_窗口"), window);
    ASSERT_TRUE(
        testing::processEventsUntil([&] { return findItem(window.contentItem(), pickedRow) != nullptr; }, 10000))
        << "the window list does not offer the window";
    road.click(findItem(window.contentItem(), pickedRow), window);
    ASSERT_TRUE(testing::processEventsUntil([&] { return road.objects.scopeSel->pickedWindow().has_value(); }, 5000));
    EXPECT_EQ(road.item("windowPickerHeaderText")->property("text").toString(), "XTerm · victim");
    road.click(road.item("windowPickerHeader"), window);  // the list open again
    ASSERT_TRUE(
        testing::processEventsUntil([&] { return findItem(window.contentItem(), pickedRow) != nullptr; }, 5000));
    road.screenshot("window-picked");

    victim->close();
    ASSERT_TRUE(testing::processEventsUntil([&] { return !road.objects.scopeSel->pickedWindow(); }, 2000))
        << "the closed window stays picked";
    EXPECT_TRUE(testing::processEventsUntil([&] { return findItem(window.contentItem(), pickedRow) == nullptr; }, 2000))
        << "the closed window stays listed";
    const testing::TestWindowProcess next(std::getenv("DISPLAY"), Rect{700, 120, 480, 320}, "victim2", "XTerm");
    const QString nextRow = QStringLiteral("windowRow_%1").arg(next.window());
    EXPECT_TRUE(testing::processEventsUntil([&] { return findItem(window.contentItem(), nextRow) != nullptr; }, 5000))
        << "the new window is not listed";
    testing::processEventsFor(300);
    EXPECT_EQ(road.objects.scopeSel->pickedWindow(), std::nullopt)
        << (next.window() == picked ? "the window that took the closed one's ID is picked" : "a window is picked");
    EXPECT_EQ(road.item("windowPickerHeaderText")->property("text").toString(), "选择一个窗口");
    EXPECT_EQ(road.item("readinessHint")->property("text").toString(), "「XTerm · victim」已关闭，先另选一个窗口");
    EXPECT_FALSE(road.item("startStopButton")->isEnabled());
    road.screenshot(next.window() == picked ? "window-closed-its-id-taken" : "window-closed");

    // A start asked for all the same (the button's flow when the close came during its wait) is refused.
    road.objects.session->start(std::nullopt, false, nullptr, false, false, CameraMode::zoom,
                                road.objects.scopeSel->resolvedScope(), false, std::nullopt);
    ASSERT_TRUE(
        testing::processEventsUntil([&] { return road.objects.session->state().kind() == Case::failed; }, 60000))
        << road.objects.session->state().debugText();
    EXPECT_EQ(road.objects.session->state(), RecordingSessionState::failed("没有选中的窗口，没有录制"));
    const std::filesystem::path library = road.objects.library->root();
    EXPECT_TRUE(!std::filesystem::exists(library) || std::filesystem::is_empty(library)) << "something was recorded";
    EXPECT_EQ(road.item("failureText")->property("text").toString(), "没有选中的窗口，没有录制");
    road.screenshot("window-closed-start-refused");
}

TEST(RecordingRoadTest, ARecordedWindowThatClosesEndsTheRecordingAsAStopWouldAndThePageTellsWhy) {
    Road road(false);
    ASSERT_TRUE(testing::processEventsUntil([&] { return road.window().isExposed(); }, 10000));
    auto notes = std::make_unique<testing::TestWindowProcess>(std::getenv("DISPLAY"), Rect{700, 120, 480, 320}, "Notes",
                                                              "Notes");
    road.objects.scopeSel->setKind(ScopeSelection::Kind::window);
    road.objects.scopeSel->setPickedWindow(CaptureScope::WindowChoice{.id = notes->window(),
                                                                      .title = "Notes",
                                                                      .appName = "Notes",
                                                                      .frame = {700, 120, 480, 320},
                                                                      .pid = notes->pid()});
    ASSERT_NO_FATAL_FAILURE(road.start());
    EXPECT_FALSE(road.window().isVisible());
    road.app().reopen();  // a second launch meanwhile
    testing::processEventsFor(1500);
    EXPECT_FALSE(road.window().isVisible()) << "a second launch brought the window over the recording";

    notes->close();  // the recorded window goes, as when its user closes it
    ASSERT_TRUE(
        testing::processEventsUntil([&] { return road.objects.session->state().kind() == Case::finished; }, 60000))
        << road.objects.session->state().debugText();
    const std::filesystem::path package = road.objects.session->state().package();
    EXPECT_TRUE(testing::processEventsUntil([&] { return !RecordingHUD::shared().isShown(); }, 5000))
        << "the panel stays up after the recording ended";
    EXPECT_TRUE(testing::processEventsUntil([&] { return road.window().isVisible(); }, 5000))
        << "the window stays away";
    EXPECT_TRUE(testing::processEventsUntil([&] { return road.root().mode() == RootView::Mode::edit; }, 10000));
    EXPECT_EQ(road.objects.preview->projectPath().toStdString(), package.string());
    std::stringstream meta;
    meta << std::ifstream(package / "meta.json").rdbuf();
    EXPECT_NE(meta.str().find("\"interrupted\": true"), std::string::npos) << meta.str();
    road.screenshot("window-closed-edit-page");

    road.root().selectMode(RootView::Mode::record);
    testing::processEventsFor(300);
    QQuickItem* notice = findItem(road.window().contentItem(), "startNotice");
    ASSERT_NE(notice, nullptr) << "no notice on the recording page";
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->property("text").toString(), "屏幕捕获意外停止：录制的窗口已关闭");
    EXPECT_EQ(road.objects.scopeSel->pickedWindow(), std::nullopt) << "the closed window stays picked";
    road.screenshot("window-closed-record-page");
}

TEST(RecordingRoadTest, AMicrophoneThatCannotOpenIsToldUnderTheStartButtonUntilTheNextStart) {
    Road road(true);
    ASSERT_TRUE(testing::processEventsUntil([&] { return road.window().isExposed(); }, 10000));
    if (road.objects.permissions->microphone() != PermissionManager::Status::granted)
        GTEST_SKIP() << "no microphone on this test desktop";
    {
        // The sound server goes away between the page's look at the microphone and the start.
        testing::ScopedEnv server("PULSE_SERVER", "unix:/nonexistent/tavix-no-sound-server");
        ASSERT_NO_FATAL_FAILURE(road.start());
    }
    ASSERT_TRUE(road.objects.session->micWarning());
    testing::processEventsFor(800);
    auto* panel = qobject_cast<QQuickWindow*>(RecordingHUD::shared().panelWindow());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(testing::processEventsUntil([&] { return panel->isExposed(); }, 5000));
    QQuickItem* stop = findItem(panel->contentItem(), "stopButton");
    ASSERT_NE(stop, nullptr);
    road.click(stop, *panel);
    ASSERT_TRUE(testing::processEventsUntil([&] { return road.window().isVisible(); }, 60000));
    road.root().selectMode(RootView::Mode::record);
    testing::processEventsFor(300);
    QQuickItem* notice = findItem(road.window().contentItem(), "startNotice");
    ASSERT_NE(notice, nullptr) << "the microphone's failure is not told";
    EXPECT_TRUE(notice->property("text").toString().startsWith("麦克风启动失败"));
    road.screenshot("microphone-warning");
}

TEST(RecordingRoadTest, TheStartButtonRecordsBehindThePanelAndTheStopOpensTheRecordingInTheEditor) {
    testing::ScratchFolder home;
    testing::ScopedEnv homeVariable("HOME", home.path().string());
    testing::ScopedEnv configVariable("XDG_CONFIG_HOME", (home.path() / ".config").string());
    {
        // Side streams off: this display has no microphone and no camera.
        settings::SettingsStore store(QString::fromStdString((home.path() / ".config/Tavix/Tavix.conf").string()));
        for (const char* key : {"capture.keyboard", "capture.microphone", "capture.systemAudio", "capture.camera"})
            store.setBool(QString::fromLatin1(key), false);
    }
    TavixApp app(QStringList{"tavix"});
    app.showMainWindow();
    QQuickWindow& window = *app.mainWindow();
    ASSERT_TRUE(testing::processEventsUntil([&] { return window.isExposed(); }, 10000));
    const AppObjects objects = app.objects();
    // The shared library lives as long as the test program: it is pointed at this home here.
    objects.library->setRoot(home.path() / "library");
    QQuickItem* button = findItem(window.contentItem(), "startStopButton");
    ASSERT_NE(button, nullptr);

    testing::RealInput input;
    input.movePointer(button->mapToGlobal(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    input.pressButton(1);
    input.releaseButton(1);
    input.settle(window);
    EXPECT_TRUE(testing::processEventsUntil([&] { return RecordingHUD::shared().isShown(); }, 5000));
    EXPECT_TRUE(testing::processEventsUntil([&] { return !window.isVisible(); }, 5000)) << "the panel hides it";
    ASSERT_TRUE(testing::processEventsUntil(
        [&] {
            return objects.session->state().kind() != Case::idle && objects.session->state().kind() != Case::preparing;
        },
        60000));
    ASSERT_EQ(objects.session->state(), RecordingSessionState::recording());
    testing::processEventsFor(1500);

    auto* panel = qobject_cast<QQuickWindow*>(RecordingHUD::shared().panelWindow());
    ASSERT_NE(panel, nullptr);
    QQuickItem* stop = findItem(panel->contentItem(), "stopButton");
    ASSERT_NE(stop, nullptr);
    input.click(stop, *panel);
    ASSERT_TRUE(testing::processEventsUntil([&] { return objects.session->state().kind() == Case::finished; }, 60000))
        << objects.session->state().debugText();
    const std::filesystem::path package = objects.session->state().package();
    EXPECT_TRUE(testing::processEventsUntil([&] { return !RecordingHUD::shared().isShown(); }, 5000));
    EXPECT_TRUE(testing::processEventsUntil([&] { return window.isVisible(); }, 5000)) << "the window comes back";
    auto* root = window.findChild<RootView*>();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(testing::processEventsUntil([&] { return root->mode() == RootView::Mode::edit; }, 10000));
    EXPECT_TRUE(objects.preview->hasProject());
    EXPECT_EQ(objects.preview->projectPath().toStdString(), package.string());
}

// The sound server dies while the microphone and the system audio are recorded, and comes back at the same
// address (a new socket) while Tavix runs: in between the page offers neither and says the sound service
// cannot be reached (not that access was refused), a tap changes nothing but looks again; once it is back the
// chips come on by themselves and the next recording has both again.
TEST(RecordingRoadTest, TheMicrophoneAndSystemAudioComeBackWithTheSoundServerWithoutARestart) {
    auto server = testing::PrivateAudioServer::start();
    ASSERT_TRUE(server) << server.error();
    Road road(true, true);
    ASSERT_TRUE(testing::processEventsUntil([&] { return road.window().isExposed(); }, 10000));
    ASSERT_EQ(road.objects.permissions->microphone(), PermissionManager::Status::granted);
    ASSERT_EQ(road.objects.permissions->systemAudio(), PermissionManager::Status::granted);
    QQuickItem* micChip = road.item("microphoneChip");
    QQuickItem* audioChip = road.item("systemAudioChip");
    ASSERT_TRUE(micChip && audioChip);
    const auto chipsOn = [&] { return micChip->property("isOn").toBool() && audioChip->property("isOn").toBool(); };
    EXPECT_TRUE(chipsOn());

    ASSERT_NO_FATAL_FAILURE(road.start());
    testing::processEventsFor(1000);
    (*server)->crash();
    ASSERT_TRUE(
        testing::processEventsUntil([&] { return road.objects.session->endedSideStreams().size() == 2; }, 10000));
    const std::filesystem::path lost = road.stop();
    ASSERT_FALSE(lost.empty());
    road.showTab("录制库");
    road.showTab("录制");
    EXPECT_FALSE(micChip->property("isOn").toBool());
    EXPECT_FALSE(audioChip->property("isOn").toBool());
    EXPECT_FALSE(road.item("deniedHint")->isVisible()) << "a sound server that went away refuses nothing";
    QQuickItem* hint = road.item("unavailableHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->property("text").toString(),
              "连不上声音服务，麦克风和系统音暂时录不了；声音服务恢复后会自动重新可用。");
    road.click(micChip, road.window());
    road.click(audioChip, road.window());
    testing::processEventsFor(500);
    EXPECT_TRUE(road.objects.toggles->microphone()) << "a tap while the server is away lost the wish";
    EXPECT_TRUE(road.objects.toggles->systemAudio());
    EXPECT_FALSE(chipsOn());
    road.screenshot("sound-server-gone");

    ASSERT_TRUE((*server)->restart());
    EXPECT_TRUE(testing::processEventsUntil(chipsOn, 10000)) << "the page did not notice the server's return";
    EXPECT_FALSE(hint->isVisible());
    road.screenshot("sound-server-back");

    ASSERT_NO_FATAL_FAILURE(road.start());
    testing::processEventsFor(2500);
    const std::filesystem::path package = road.stop();
    ASSERT_FALSE(package.empty());
    EXPECT_FALSE(road.objects.session->micWarning());
    const nlohmann::json meta = nlohmann::json::parse(std::ifstream(package / "meta.json"));
    EXPECT_EQ(meta["hasMicrophone"], true);
    EXPECT_EQ(meta["hasSystemAudio"], true);
    EXPECT_EQ(meta["interrupted"], false);
    const double duration = meta["duration"];
    const auto micReach = media::testing::probeMovieReach(package / "mic.m4a");
    const auto screenReach = media::testing::probeMovieReach(package / "screen.mov");
    ASSERT_TRUE(micReach.soundEnd && screenReach.soundEnd);
    EXPECT_GT(*micReach.soundEnd, duration - 1.0) << "mic.m4a";
    EXPECT_GT(*screenReach.soundEnd, duration - 1.0) << "screen.mov's system audio";
}

}  // namespace
}  // namespace tavix::app
