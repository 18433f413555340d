#include "platform/x11/X11WindowSystem.h"

#include "support/PrivateXServer.h"
#include "support/X11HelperClient.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavix::x11 {
namespace {

using testing::X11HelperClient;
using WindowSpec = X11HelperClient::WindowSpec;

WindowSpec spec(Rect pixels, std::optional<std::string> netWmName, std::optional<std::string> className,
                std::optional<uint32_t> pid = std::nullopt) {
    WindowSpec result;
    result.pixels = pixels;
    result.netWmName = std::move(netWmName);
    result.className = std::move(className);
    result.pid = pid;
    return result;
}

// Each test gets its own display: they change monitors and root properties and pose as a window manager.
class X11WindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto started = testing::PrivateXServer::start();
        ASSERT_TRUE(started) << started.error();
        server_ = std::move(*started);
        helper_ = std::make_unique<X11HelperClient>(server_->display());
        auto opened = XConnection::open(server_->display().c_str());
        ASSERT_TRUE(opened) << opened.error();
        connection_ = std::move(*opened);
        system_ = std::make_unique<X11WindowSystem>(*connection_);
    }

    std::unique_ptr<testing::PrivateXServer> server_;
    std::unique_ptr<X11HelperClient> helper_;
    std::unique_ptr<XConnection> connection_;
    std::unique_ptr<X11WindowSystem> system_;
};

TEST_F(X11WindowSystemTest, LayoutReportsRandrMonitorsAndTheXftScale) {
    const uint32_t output = helper_->firstOutput();
    EXPECT_EQ(system_->layout(), (DesktopLayout{{{{0, 0, 1280, 720}, output, false}}, 1.0}));

    helper_->setString(helper_->root(), XCB_ATOM_RESOURCE_MANAGER, "Xft.antialias:\t1\nXft.dpi:\t192\n");
    helper_->setMonitor("TOP", false, {0, 0, 1280, 360}, {output});
    helper_->setMonitor("LEFT", true, {0, 360, 640, 360}, {});
    helper_->setMonitor("RIGHT", false, {640, 360, 640, 360}, {});
    helper_->sync();

    DesktopLayout layout = system_->layout();
    EXPECT_EQ(layout.backingScale, 2.0);
    const auto byPosition = [](const DesktopMonitor& a, const DesktopMonitor& b) {
        return std::pair(a.pixels.y, a.pixels.x) < std::pair(b.pixels.y, b.pixels.x);
    };
    std::sort(layout.monitors.begin(), layout.monitors.end(), byPosition);
    const std::vector<DesktopMonitor> expected{
        {{0, 0, 1280, 360}, output, false},
        {{0, 360, 640, 360}, std::nullopt, true},
        {{640, 360, 640, 360}, std::nullopt, false},
    };
    EXPECT_EQ(layout.monitors, expected);
}

TEST_F(X11WindowSystemTest, WithoutAWindowManagerTheViewableTopLevelsAreListedFrontToBack) {
    const xcb_window_t terminal = helper_->createWindow(spec({100, 50, 640, 400}, "Terminal — ~", "XTerm", 1234));
    WindowSpec latin1 = spec({10, 10, 300, 200}, std::nullopt,
                             "Caf\xe9"
                             "Bar");
    latin1.wmName = "Caf\xe9";
    const xcb_window_t cafe = helper_->createWindow(latin1);
    WindowSpec invalid = spec({20, 20, 300, 200}, "Bad\xff title", "editor", 99);
    invalid.wmName = "ignored";
    const xcb_window_t bad = helper_->createWindow(invalid);
    WindowSpec emptyNetName = spec({30, 30, 300, 200}, "", "editor");
    emptyNetName.wmName = "Fallback";
    const xcb_window_t fallback = helper_->createWindow(emptyNetName);
    const xcb_window_t bare = helper_->createWindow(spec({40, 40, 300, 200}, std::nullopt, std::nullopt));
    WindowSpec menu = spec({50, 50, 300, 200}, "Menu", "editor");
    menu.overrideRedirect = true;
    helper_->createWindow(menu);
    WindowSpec hidden = spec({60, 60, 300, 200}, "Hidden", "editor");
    hidden.mapped = false;
    helper_->createWindow(hidden);
    const xcb_window_t desktop = helper_->createWindow(spec({0, 0, 1280, 720}, "Desktop", "files"));
    helper_->setAtoms(desktop, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DESKTOP"});
    helper_->sync();

    const std::vector<DesktopWindow> expected{
        {bare, "", std::nullopt, std::nullopt, {40, 40, 300, 200}},
        {fallback, "Fallback", "editor", std::nullopt, {30, 30, 300, 200}},
        {bad, "Bad\uFFFD title", "editor", 99, {20, 20, 300, 200}},
        {cafe, "Caf\u00e9", "Caf\u00e9Bar", std::nullopt, {10, 10, 300, 200}},
        {terminal, "Terminal — ~", "XTerm", 1234, {100, 50, 640, 400}},
    };
    EXPECT_EQ(system_->windows(), expected);
}

TEST_F(X11WindowSystemTest, UnderAWindowManagerItsViewableClientsAreListed) {
    const xcb_window_t frame = helper_->createWindow(spec({200, 100, 420, 330}, std::nullopt, std::nullopt));
    WindowSpec insideFrame = spec({10, 20, 400, 300}, "Inside", "App", 77);
    insideFrame.parent = frame;
    const xcb_window_t inside = helper_->createWindow(insideFrame);
    const xcb_window_t second = helper_->createWindow(spec({0, 0, 300, 200}, "Second", "App", 78));
    WindowSpec minimised = spec({0, 0, 300, 200}, "Minimised", "App", 79);
    minimised.mapped = false;
    const xcb_window_t hidden = helper_->createWindow(minimised);
    helper_->createWindow(spec({500, 500, 300, 200}, "Not a client", "App"));
    helper_->actAsWindowManager({inside, hidden, second});
    helper_->sync();

    const std::vector<DesktopWindow> expected{
        {second, "Second", "App", 78, {0, 0, 300, 200}},
        {inside, "Inside", "App", 77, {210, 120, 400, 300}},
    };
    EXPECT_EQ(system_->windows(), expected);
}

TEST_F(X11WindowSystemTest, WindowPixelsFollowTheWindow) {
    const xcb_window_t window = helper_->createWindow(spec({30, 40, 200, 100}, "Moving", "App"));
    helper_->sync();
    EXPECT_EQ(system_->windowPixels(window), (Rect{30, 40, 200, 100}));
    helper_->move(window, 300, 200);
    helper_->sync();
    EXPECT_EQ(system_->windowPixels(window), (Rect{300, 200, 200, 100}));
    helper_->destroy(window);
    helper_->sync();
    EXPECT_EQ(system_->windowPixels(window), std::nullopt);
    EXPECT_EQ(system_->windowPixels(0x12345), std::nullopt);
}

}  // namespace
}  // namespace tavix::x11
