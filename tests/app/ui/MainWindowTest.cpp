// The whole windowed application over a scratch home: the real object graph, qml/app/Main.qml, real clicks
// and keys.
#include "app/shell/RootView.h"
#include "app/shell/TavixApp.h"
#include "app/state/ScopeSelection.h"
#include "capture/RecordingSession.h"
#include "editor/EditorUIState.h"
#include "render/ExportController.h"
#include "app/support/LibraryRig.h"
#include "capture/PermissionManager.h"
#include "capture/ScreenPixelMapping.h"
#include "model/library/RecordingLibrary.h"
#include "platform/desktop/SingleInstance.h"
#include "platform/x11/OwnPanels.h"
#include "render/controller/PreviewController.h"
#include "render/player/MediaPlayer.h"
#include "support/DemoPackage.h"
#include "support/EventLoopWaits.h"
#include "support/MediaFixtures.h"
#include "support/ScopedEnv.h"
#include "support/ScratchFolder.h"
#include "support/TestDesktop.h"
#include "support/X11HelperClient.h"
#include "support/ui/RealInput.h"
#include "support/ui/UiWindow.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>
#include <iterator>
#include <mutex>
#include <set>

namespace tavix::app {
namespace {

// Each test builds a fresh TavixApp and shows its main window; only the scratch home and the two
// environment variables live for the whole suite. Tests share the library folder on disk, so
// packages left by an earlier test can still be there.
class MainWindowTest : public ::testing::Test {
protected:
    // One scratch home for the suite: the user's settings and the shared library are made once per process.
    static void SetUpTestSuite() {
        // Allocated with new because it must outlive every fixture instance; TearDownTestSuite
        // deletes it.
        home = new testing::ScratchFolder;
        // Points HOME into the scratch folder, so whatever the application keeps under the user's
        // home lands there.
        homeVariable = new testing::ScopedEnv("HOME", home->path().string());
        // The configuration directory resolves under the scratch home; the SettingsStore below
        // writes the same file the application will read.
        configVariable = new testing::ScopedEnv("XDG_CONFIG_HOME", (home->path() / ".config").string());
        // The library lives in the scratch home too: the user's settings there name it.
        settings::SettingsStore(QString::fromStdString((home->path() / ".config/Tavix/Tavix.conf").string()))
            .setString(RecordingLibrary::kRootKey, QString::fromStdString((home->path() / "library").string()));
    }
    // Deleted in reverse order of creation, so the folder the variables point at goes last.
    static void TearDownTestSuite() {
        delete configVariable;
        delete homeVariable;
        delete home;
    }

    // Runs after SetUpTestSuite, so the application reads the scratch settings and library root;
    // the argument list holds only the program name.
    MainWindowTest() {
        app = std::make_unique<TavixApp>(QStringList{"tavix"});
        app->showMainWindow();
    }
    // Tears the whole object graph down at the end of each test, so the next test starts from a
    // new application.
    ~MainWindowTest() override { app.reset(); }

    // Dereferences mainWindow() unchecked: tests that close the window wait for it to become null
    // and call showMainWindow() before using this again.
    QQuickWindow& window() { return *app->mainWindow(); }
    // Depth-first, pre-order search by objectName that also checks `under` itself and returns the
    // first match, or nullptr. It walks only visual QQuickItem children.
    static QQuickItem* find(QQuickItem* under, const QString& name) {
        if (under->objectName() == name) return under;
        for (QQuickItem* child : under->childItems())
            if (QQuickItem* found = find(child, name)) return found;
        return nullptr;
    }
    // A missing item is a non-fatal failure that still returns nullptr, so callers that
    // dereference the result must assert on it first.
    QQuickItem* item(const QString& name) {
        QQuickItem* found = find(window().contentItem(), name);
        if (!found) ADD_FAILURE() << "no item " << name.toStdString();
        return found;
    }
    // findChild searches the window's QObject tree recursively; the result is dereferenced
    // unchecked.
    RootView& rootView() { return *window().findChild<RootView*>(); }
    // Sends real pointer events to the item's centre in global coordinates, not synthetic Qt
    // events, so the window system's routing is exercised; settle lets the window handle them
    // before returning.
    void click(QQuickItem* target) {
        input.movePointer(target->mapToGlobal(QPointF(target->width() / 2, target->height() / 2)).toPoint());
        input.pressButton(1);
        input.releaseButton(1);
        input.settle(window());
    }
    // 300 ms of events lets pending frames draw before Qt renders the scene into an image; a
    // failed save is only an expectation failure.
    void screenshot(const QString& name) {
        testing::processEventsFor(300);
        EXPECT_TRUE(window().grabWindow().save(testing::screenshotPath("app", name)));
    }

    static inline testing::ScratchFolder* home = nullptr;
    static inline testing::ScopedEnv* homeVariable = nullptr;
    static inline testing::ScopedEnv* configVariable = nullptr;
    // Safe to read the static home here because the suite setup runs before any fixture is built;
    // it matches the root written into the settings.
    std::filesystem::path libraryRoot = home->path() / "library";
    testing::RealInput input;
    // Declared last, so it is destroyed first even without the explicit reset.
    std::unique_ptr<TavixApp> app;
};

TEST_F(MainWindowTest, TheWindowIsTavixAtItsSizeAndTabsSwitchPagesByClick) {
    // Exposure can lag showMainWindow; every later check needs a mapped window.
    ASSERT_TRUE(testing::processEventsUntil([&] { return window().isExposed(); }, 10000));
    EXPECT_EQ(window().title(), "Tavix");
    // The preferred size, checked exactly: this test expects the screen to have room for it,
    // unlike the next test.
    EXPECT_EQ(window().size(), QSize(1060, 720));
    EXPECT_EQ(window().minimumSize(), QSize(860, 640));
    EXPECT_EQ(rootView().mode(), RootView::Mode::record);
    ASSERT_NE(item("recordHints"), nullptr);
    EXPECT_TRUE(item("recordHints")->isVisible());
    // The reload button belongs to the edit page and is hidden on the record page.
    EXPECT_FALSE(item("reloadLatestButton")->isVisible());
    screenshot("record-page");

    // A real click on the tab item, so the mode change travels through QML into RootView.
    click(item("tab_录制库"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return rootView().mode() == RootView::Mode::library; }, 10000));
    EXPECT_TRUE(item("libraryPageLoader")->isVisible());
    EXPECT_FALSE(item("recordHints")->isVisible());
    screenshot("library-page");

    click(item("tab_编辑"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return rootView().mode() == RootView::Mode::edit; }, 10000));
    EXPECT_TRUE(item("reloadLatestButton")->isVisible());
    screenshot("edit-page");
}

// On any screen, at any scale (this test also runs under QT_SCALE_FACTOR=2 with a window manager's title bar,
// where 1060 x 720 does not fit): the window and its frame lie on the work area, the title bar and the tabs
// with them, the window as large as the work area allows up to its preferred size.
TEST_F(MainWindowTest, TheWindowOpensWithItsTitleBarAndTabsOnTheWorkArea) {
    ASSERT_TRUE(testing::processEventsUntil([&] { return window().isExposed(); }, 10000));
    // The available geometry excludes panels, so the frame must fit inside what is left.
    const QRect area = window().screen()->availableGeometry();
    const auto onArea = [&] { return area.contains(window().frameGeometry()); };
    // Polled, because a window manager may still be placing the window after it is exposed.
    EXPECT_TRUE(testing::processEventsUntil(onArea, 5000))
        << "frame " << window().frameGeometry().x() << "," << window().frameGeometry().y() << " "
        << window().frameGeometry().width() << "x" << window().frameGeometry().height() << " on " << area.width() << "x"
        << area.height();
    const QMargins frame = window().frameMargins();
    // Width is the preferred width or whatever the work area leaves after the frame's side
    // margins. Example at scale 2 on a 1920-pixel screen: area 960 logical, margins 2 and 2, so
    // min(1060, 956) = 956.
    EXPECT_EQ(window().width(), std::min(TavixApp::kWindowWidth, area.width() - frame.left() - frame.right()));
    EXPECT_EQ(window().height(), std::min(TavixApp::kWindowHeight, area.height() - frame.top() - frame.bottom()));
    for (const char* tab : {"tab_录制", "tab_录制库", "tab_编辑"}) {
        QQuickItem* found = item(QString::fromUtf8(tab));
        ASSERT_NE(found, nullptr);
        // The tab's rectangle in global logical coordinates, the same space as the available
        // geometry.
        const QRectF onScreen(found->mapToGlobal(QPointF(0, 0)), QSizeF(found->width(), found->height()));
        EXPECT_TRUE(QRectF(area).contains(onScreen)) << tab;
    }
    QQuickItem* start = item("startStopButton");
    ASSERT_NE(start, nullptr);
    const QRectF startOnScreen(start->mapToGlobal(QPointF(0, 0)), QSizeF(start->width(), start->height()));
    EXPECT_TRUE(QRectF(area).contains(startOnScreen)) << "开始录制 is off the screen";
    testing::processEventsFor(300);
    const double ratio = window().devicePixelRatio();
    // The root window is grabbed in device pixels, so the logical screen size is multiplied by the
    // ratio; the picture is saved only when the grab succeeds and is never asserted on.
    if (const std::optional<QImage> screen = x11::grabRootPixels(
            {0, 0, window().screen()->geometry().width() * ratio, window().screen()->geometry().height() * ratio}))
        screen->save(testing::screenshotPath("app", ratio > 1 ? "main-window-scaled-screen" : "main-window-screen"));
}

// What the X server shows of the window (not Qt's own grab): whether it is the window's whole current frame.
// At every point where Qt's picture of the window stands out from the window's background, the screen shows
// the same colour; a frame drawn into a buffer of the old size shows the page shifted, cut off or not at all.
// The screen's picture is saved as `shotName`; `told` gets how many of those points it shows.
static bool screenShowsTheWholeFrame(QQuickWindow& window, const QString& shotName, std::string& told) {
    // The window's rectangle in root-window pixels, per its use as the grab area below.
    const Rect onScreen = rootPixelsOf(window.geometry(), window);
    const QRect root = window.screen()->virtualGeometry();  // one screen: root pixels at ratio 1 and 2 alike
    const double ratio = window.devicePixelRatio();
    // Clipped to the root's device-pixel size, so the grab never asks for pixels off the screen.
    const QRect visible = QRect(int(onScreen.x), int(onScreen.y), int(onScreen.width), int(onScreen.height))
                              .intersected(QRect(root.topLeft(), root.size() * ratio));
    const std::optional<QImage> screen = x11::grabRootPixels(
        {double(visible.x()), double(visible.y()), double(visible.width()), double(visible.height())});
    if (!screen) return false;
    screen->save(testing::screenshotPath("app", shotName));
    // RGB32 so alpha never enters the comparisons below.
    const QImage own = window.grabWindow().convertToFormat(QImage::Format_RGB32);
    // Distance is the largest single-channel difference, 0 to 255. Example: (10,20,30) against
    // (15,18,60) gives 30.
    const auto apart = [](QRgb a, QRgb b) {
        return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
    };
    const QRgb background = window.color().rgb();
    int features = 0, shown = 0;
    // A sparse grid every 7 pixels with a 2-pixel margin; `at` maps each screen sample back into
    // the window's own image, offset by whatever the clipping cut off on the left and top.
    for (int y = 2; y < screen->height() - 2; y += 7)
        for (int x = 2; x < screen->width() - 2; x += 7) {
            const QPoint at(x + visible.x() - int(onScreen.x), y + visible.y() - int(onScreen.y));
            // Only points that differ from the background by 40 or more count: plain background
            // would match a stale or shifted frame just as well.
            if (!own.rect().contains(at) || apart(own.pixel(at), background) < 40) continue;
            ++features;
            // A tolerance of 24 absorbs small colour differences between the two pictures.
            if (apart(own.pixel(at), screen->pixel(x, y)) <= 24) ++shown;
        }
    told = std::to_string(shown) + " of " + std::to_string(features) + " points of the frame are on the screen";
    // Needs more than 100 features and at least 95 percent shown; integer division, so 400
    // features need 380 and 101 features need 95.
    return features > 100 && shown >= features * 95 / 100;
}

// Every size change is followed at once by a whole frame at the new size, on every page, with and without a
// window manager and compositor: the change comes from outside (a drag on the frame, the maximize button), and
// nothing else on the page asks for a frame after it.
TEST_F(MainWindowTest, EveryPageIsDrawnWholeRightAfterEverySizeChange) {
    AppObjects objects = app->objects();
    const auto package = libraryRoot / "resized.recording";
    std::filesystem::create_directories(libraryRoot);
    // Copied only when absent: the library folder is shared by every test in the process.
    if (!std::filesystem::exists(package))
        std::filesystem::copy(testing::demoPackage(), package, std::filesystem::copy_options::recursive);
    // Points the shared library at the scratch folder, so the library page lists this package.
    objects.library->setRoot(libraryRoot);
    // An open project gives the edit page a recording to draw while it is resized.
    objects.preview->open(package);
    ASSERT_TRUE(objects.preview->hasProject());
    ASSERT_TRUE(testing::processEventsUntil([&] { return window().isExposed(); }, 10000));
    testing::processEventsFor(500);

    // A separate X client on the same display, so size changes come from outside the process, as a
    // window manager's would.
    testing::X11HelperClient helper(qEnvironmentVariable("DISPLAY").toStdString());
    const auto id = xcb_window_t(window().winId());
    // The helper works in device pixels, so logical sizes below are multiplied by this ratio.
    const double ratio = window().devicePixelRatio();
    const QSize small = window().minimumSize();
    // The minimum grown by 120 by 40 and capped by the work area. Example: 860x640 becomes 980x680
    // when the screen has room.
    const QSize large = small.grownBy(QMargins(0, 0, 120, 40)).boundedTo(window().screen()->availableSize());
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    // Run in this order so each change leaves a size different from the one before: shrink to the
    // minimum, grow, maximize, then restore to the grown size.
    const std::vector<Change> changes{
        {"shrink", [&] { helper.resize(id, int(small.width() * ratio), int(small.height() * ratio)); }},
        {"grow", [&] { helper.resize(id, int(large.width() * ratio), int(large.height() * ratio)); }},
        {"maximize",
         [&] {
             // Under a window manager the maximized state is requested; without one it is mimicked
             // by moving to the origin and filling the available size.
             if (testing::windowManaged()) return helper.setMaximized(id, true);
             const QSize whole = window().screen()->availableSize() * ratio;
             helper.move(id, 0, 0);
             helper.resize(id, whole.width(), whole.height());
         }},
        {"restore",
         [&] {
             // Without a window manager, restore means resizing back to the grown size set by the
             // previous change.
             if (testing::windowManaged()) return helper.setMaximized(id, false);
             helper.resize(id, int(large.width() * ratio), int(large.height() * ratio));
         }},
    };
    const std::pair<RootView::Mode, QString> pages[] = {
        {RootView::Mode::record, "record"}, {RootView::Mode::library, "library"}, {RootView::Mode::edit, "edit"}};
    for (const auto& [mode, page] : pages) {
        // Switched in code rather than by click; this test is about redrawing, not about the tabs.
        rootView().selectMode(mode);
        testing::processEventsFor(500);
        for (const Change& change : changes) {
            // Captured first, so the wait below proves the change actually reached the window.
            const QSize before = window().size();
            change.make();
            EXPECT_TRUE(testing::processEventsUntil([&] { return window().size() != before; }, 5000))
                << change.name << " on " << page.toStdString();
            // The two frames after the change are drawn by then, or later on a loaded machine (grabbing the window
            // before them would size the buffer itself); a page drawn stale stays so for good.
            testing::processEventsFor(400);
            // Names the saved picture by page and change, such as resize-record-shrink.
            const QString shot = QStringLiteral("resize-%1-%2").arg(page, change.name);
            std::string told;
            // Polled for up to 3 s; each attempt grabs the screen again and overwrites the saved
            // picture.
            EXPECT_TRUE(
                testing::processEventsUntil([&] { return screenShowsTheWholeFrame(window(), shot, told); }, 3000))
                << change.name << " on " << page.toStdString() << " at " << window().width() << "x" << window().height()
                << ": " << told << " (" << shot.toStdString() << ")";
        }
    }
}

TEST_F(MainWindowTest, TheSharedObjectsAreMadeInOrderWithTheirStartingValues) {
    // The exact order and names the application reports while building its shared objects.
    EXPECT_EQ(app->constructionOrder(), (std::vector<std::string>{"permissions", "session", "preview", "shortcuts",
                                                                  "export", "scopeSel", "toggles", "editorUI"}));
    const AppObjects objects = app->objects();
    const ExportSettings& settings = objects.exportController->settings();
    EXPECT_EQ(settings.format, ExportSettings::Format::mp4);
    EXPECT_EQ(settings.fps, 60);
    // Compared exactly, since the expected value is the same literal.
    EXPECT_EQ(settings.bppCoefficient, 0.08);
    EXPECT_EQ(objects.exportController->stateKind(), int(ExportController::State::Kind::idle));
    EXPECT_EQ(objects.scopeSel->kind(), ScopeSelection::Kind::display);
    EXPECT_EQ(objects.session->state(), RecordingSessionState::idle());
    EXPECT_FALSE(objects.editorUI->openCategory());
}

TEST_F(MainWindowTest, QuittingDuringARecordingFinishesItsPackageFirst) {
    AppObjects objects = app->objects();
    // Starts a real recording of whatever scope the selection resolves to.
    objects.session->start(std::nullopt, false, nullptr, false, false, CameraMode::zoom,
                           objects.scopeSel->resolvedScope(), false, std::nullopt);
    // Preparing may take long on a loaded machine, hence 30 s; the state after it must be
    // recording, not a failure.
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return objects.session->state().kind() != RecordingSessionState::Case::preparing; }, 30000));
    ASSERT_EQ(objects.session->state(), RecordingSessionState::recording());
    // Half a second of recording, so the package has content to finish.
    testing::processEventsFor(500);
    // The quit must finish the recording before it returns: the state is checked at once, with no
    // waiting.
    app->quit();
    ASSERT_EQ(objects.session->state().kind(), RecordingSessionState::Case::finished);
    const std::filesystem::path package = objects.session->state().package();
    EXPECT_TRUE(std::filesystem::exists(package / "meta.json"));
    // Rescanned, so the listing reflects what the quit wrote to disk.
    objects.library->refresh();
    bool listed = false;
    for (const auto& item : objects.library->items()) listed = listed || item.url == package;
    EXPECT_TRUE(listed) << "the library lists " << package;
}

// A quit during an export cancels it and waits for its end while the event loop still runs: nothing of it is
// left beside its target (no half file, no temporary), and the export is over before the teardown begins.
TEST_F(MainWindowTest, QuittingDuringAnExportCancelsItAndLeavesNothingOfIt) {
    AppObjects objects = app->objects();
    // A 10-second package with a screen movie, so the export runs long enough to be caught
    // mid-way.
    const auto package =
        testing::writeLibraryPackage(libraryRoot, "quit-export.recording", {.duration = 10, .screenMovie = true});
    objects.preview->open(package);
    ASSERT_TRUE(objects.preview->project());
    // The save dialog runs its own event loop inside startExport: 保存 is pressed from a timer meanwhile.
    QTimer answering;
    // Polled every 100 ms while startExport blocks in the dialog's own loop.
    QObject::connect(&answering, &QTimer::timeout, [&] {
        // Depth-first search for a visible item whose text property is the save label.
        std::function<QQuickItem*(QQuickItem*)> save = [&](QQuickItem* under) -> QQuickItem* {
            for (QQuickItem* child : under->childItems()) {
                if (child->isVisible() && child->property("text").toString() == "保存") return child;
                if (QQuickItem* found = save(child)) return found;
            }
            return nullptr;
        };
        if (QQuickItem* button = save(window().contentItem())) {
            // Stopped before clicking, so the timer never clicks twice while the nested wait runs.
            answering.stop();
            testing::processEventsFor(300);  // the dialog comes to rest
            click(button);
        }
    });
    answering.start(100);
    // Blocks until the dialog is answered.
    objects.exportController->startExport(objects.preview->project(), objects.preview->renderer()->settings());
    // Also stopped here in case the button was never found.
    answering.stop();
    ASSERT_TRUE(objects.exportController->hasTask()) << "the export started";
    // Progress above zero shows the export is really underway before the quit.
    ASSERT_TRUE(testing::processEventsUntil([&] { return objects.exportController->progress() > 0; }, 60000));

    app->quit();
    EXPECT_FALSE(objects.exportController->hasTask()) << "over before the teardown";
    EXPECT_EQ(objects.exportController->state().kind, ExportController::State::Kind::cancelled);
    // Walks the whole scratch home: neither the named output file nor anything with the ".tavix-"
    // prefix may remain.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home->path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name == "quit-export.mp4" || name.starts_with(".tavix-")) << entry.path();
    }
}

TEST_F(MainWindowTest, QuittingSavesTheOpenRecordingsEditsAlsoWithTheWindowClosed) {
    AppObjects objects = app->objects();
    const auto package =
        testing::writeLibraryPackage(libraryRoot, "quit-save.recording", {.duration = 10, .screenMovie = true});
    objects.preview->open(package);
    ASSERT_TRUE(objects.preview->hasProject());
    // The application outlives its window; the wait below confirms the window object is gone.
    window().close();
    ASSERT_TRUE(testing::processEventsUntil([&] { return app->mainWindow() == nullptr; }, 10000));

    // The edit is made only after the window is gone, so saving cannot depend on the window.
    objects.preview->setFollowSpeedRaw(0.37);
    objects.preview->rebuildCameraTrack();  // schedules the autosave, which the quit must not wait for
    app->quit();
    // Reads all of edit.json and looks for the new value as text.
    std::ifstream edit(package / "edit.json");
    const std::string saved((std::istreambuf_iterator<char>(edit)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("0.37"), std::string::npos) << saved;
}

TEST_F(MainWindowTest, ClosingTheWindowDuringPlaybackPausesIt) {
    AppObjects objects = app->objects();
    const auto package =
        testing::writeLibraryPackage(libraryRoot, "playing.recording", {.duration = 1, .screenMovie = true});
    objects.preview->open(package);
    ASSERT_TRUE(objects.preview->hasProject());
    // Playback must be running before the close, or the check below would prove nothing.
    objects.preview->play();
    ASSERT_TRUE(objects.preview->isPlaying());
    window().close();
    // Checked right after close, before the window is destroyed: pausing happens as part of the
    // close itself.
    EXPECT_FALSE(objects.preview->isPlaying()) << "no sound without a window";
    EXPECT_FALSE(objects.preview->player()->isPlaying());
    ASSERT_TRUE(testing::processEventsUntil([&] { return app->mainWindow() == nullptr; }, 10000));
    // Closing pauses but keeps the project loaded.
    EXPECT_TRUE(objects.preview->hasProject()) << "the recording stays open for the window's return";
}

TEST_F(MainWindowTest, UndoWorksOnTheLibraryPageOnceThereIsAnEdit) {
    AppObjects objects = app->objects();
    // Guards against writing into the user's real library.
    ASSERT_EQ(objects.library->root(), libraryRoot) << "the test writes only into its scratch home";
    const auto package =
        testing::writeLibraryPackage(libraryRoot, "edited.recording", {.duration = 10, .screenMovie = true});
    objects.preview->open(package);
    ASSERT_TRUE(objects.preview->hasProject());
    rootView().selectMode(RootView::Mode::library);
    // Keys reach only the active window, so it must have focus before the shortcuts are typed.
    ASSERT_TRUE(testing::processEventsUntil([&] { return window().isActive(); }, 10000));

    input.keys({"ctrl+z"});
    input.settle(window());
    // With no history, the undo key must not create a redo step.
    EXPECT_FALSE(objects.preview->canRedo()) << "nothing to undo yet";

    // After this snapshot there is one step to undo.
    objects.preview->recordUndoSnapshot(0);
    ASSERT_TRUE(objects.preview->canUndo());
    input.keys({"ctrl+z"});
    // Undo moves the only step to the redo side, so the two flags flip.
    EXPECT_TRUE(testing::processEventsUntil([&] { return objects.preview->canRedo(); }, 10000));
    EXPECT_FALSE(objects.preview->canUndo());
    input.keys({"ctrl+shift+z"});
    EXPECT_TRUE(testing::processEventsUntil([&] { return objects.preview->canUndo(); }, 10000));
}

// The QML warnings (messages naming a qrc: file) printed while it lives.
class QmlWarnings {
public:
    // Clears the collected messages and chains to the previous handler; the state is static, so
    // only one instance should be alive at a time.
    QmlWarnings() {
        std::lock_guard lock(mutex);
        seen.clear();
        previous = qInstallMessageHandler(&QmlWarnings::handle);
    }
    // Puts the previous handler back, so later tests log as before.
    ~QmlWarnings() { qInstallMessageHandler(previous); }
    QStringList all() const {
        std::lock_guard lock(mutex);
        return seen;
    }

private:
    // Keeps warnings and worse that name a qrc: file; every message, kept or not, still goes on to
    // the previous handler.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type != QtDebugMsg && type != QtInfoMsg && message.contains(QLatin1String("qrc:"))) {
            std::lock_guard lock(mutex);
            seen << message;
        }
        previous(type, context, message);
    }
    // Guards the list, since Qt may call a message handler from any thread.
    static inline std::mutex mutex;
    static inline QStringList seen;
    static inline QtMessageHandler previous = nullptr;
};

TEST_F(MainWindowTest, TheEditPageDrawsTheOpenRecordingAlsoInAReopenedWindow) {
    // Installed before the recording opens, so warnings from loading and from window rebuilds are
    // all collected.
    QmlWarnings warnings;
    AppObjects objects = app->objects();
    const auto package = libraryRoot / "demo.recording";
    std::filesystem::create_directories(libraryRoot);
    std::filesystem::copy(testing::demoPackage(), package, std::filesystem::copy_options::recursive);
    objects.preview->open(package);
    ASSERT_TRUE(objects.preview->hasProject());

    // Several colours over the stage: the compositor draws the recording into the main window.
    auto showsPicture = [&] {
        QQuickItem* stage = item("preview");
        if (!stage || !stage->isVisible()) return false;
        const QRectF area = stage->mapRectToScene(QRectF(0, 0, stage->width(), stage->height()));
        const QImage shot = window().grabWindow();
        std::set<QRgb> colours;
        for (int y = int(area.top()) + 4; y < int(area.bottom()) - 4; y += 9)
            for (int x = int(area.left()) + 4; x < int(area.right()) - 4; x += 9) colours.insert(shot.pixel(x, y));
        return colours.size() > 8;
    };
    // Two passes: the first window, then a window rebuilt by showMainWindow after a close.
    for (const char* shotName : {"edit-page-recording", "edit-page-reopened"}) {
        ASSERT_TRUE(testing::processEventsUntil([&] { return window().isExposed(); }, 10000));
        click(item("tab_编辑"));
        ASSERT_TRUE(testing::processEventsUntil([&] { return rootView().mode() == RootView::Mode::edit; }, 10000));
        // The edit view must be bound to the same preview controller object in both windows.
        EXPECT_EQ(item("editorView")->property("controller").value<QObject*>(), objects.preview);
        EXPECT_TRUE(testing::processEventsUntil(showsPicture, 10000)) << shotName;
        screenshot(shotName);
        window().close();
        ASSERT_TRUE(testing::processEventsUntil([&] { return app->mainWindow() == nullptr; }, 10000));
        // Reopened after each pass, so a window is open again when the fixture tears down.
        app->showMainWindow();
    }
    // Any qrc warning from either window fails the test.
    EXPECT_EQ(warnings.all(), QStringList()) << "the pages get their objects and keep them until they go";
}

// Closed while a recording with a camera is open and paused, the window comes back with the edit page as it
// was: the picture-in-picture drawn at once, with the playhead where it stood, and an open failure the user
// put away still away.
TEST_F(MainWindowTest, AReopenedWindowShowsThePictureInPictureAtOnceAndKeepsAFailurePutAway) {
    AppObjects objects = app->objects();
    std::filesystem::create_directories(libraryRoot);
    // Two copies of the demo package; removing events.jsonl from the second makes its open fail.
    const auto open = libraryRoot / "20250314-093015.recording";
    const auto broken = libraryRoot / "20250315-101500.recording";
    std::filesystem::copy(testing::demoPackage(), open, std::filesystem::copy_options::recursive);
    // Adds a camera movie whose frames carry their own number, read back by frameNumberOf below.
    media::testing::writeNumberedMovie(open / "camera.mov", 64, 36, 30, 30);
    std::filesystem::copy(testing::demoPackage(), broken, std::filesystem::copy_options::recursive);
    std::filesystem::remove(broken / "events.jsonl");
    objects.preview->open(open);
    ASSERT_TRUE(objects.preview->hasProject());
    objects.preview->seek(0.02);  // paused a little way in: still the camera's first picture
    objects.preview->open(broken);  // fails: the recording open before stays
    // The failed open leaves the earlier project in place and records the error.
    ASSERT_EQ(objects.preview->project()->url, open);
    ASSERT_TRUE(objects.preview->loadError());

    // The camera's first picture (a colour of its own) fills the picture-in-picture around its centre.
    auto showsCamera = [&] {
        QQuickItem* stage = find(window().contentItem(), "preview");
        if (!stage || !stage->isVisible()) return false;
        const PiPSettings pip = objects.editorUI->pip();
        const QPointF centre = stage->mapToScene(QPointF(pip.center.x * stage->width(), pip.center.y * stage->height()));
        const QImage shot = window().grabWindow();
        int cameraPixels = 0;
        for (int dy = -6; dy <= 6; dy += 2)
            for (int dx = -6; dx <= 6; dx += 2) {
                const QColor c = shot.pixelColor(int(centre.x()) + dx, int(centre.y()) + dy);
                // Alpha is set opaque, since only the grabbed colour carries the frame number.
                const uint8_t rgba[4] = {uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()), 255};
                if (media::testing::frameNumberOf(rgba) == 0) ++cameraPixels;
            }
        return cameraPixels > 40;  // of 49
    };
    QQuickItem* banner = nullptr;
    // Stores the found banner as a side effect, so the dismiss click and the later checks use it.
    auto bannerShown = [&] { return (banner = find(window().contentItem(), "openFailure")) && banner->isVisible(); };
    for (const char* shotName : {"edit-page-camera", "edit-page-camera-reopened"}) {
        SCOPED_TRACE(shotName);
        ASSERT_TRUE(testing::processEventsUntil([&] { return window().isExposed(); }, 10000));
        click(item("tab_编辑"));
        ASSERT_TRUE(testing::processEventsUntil([&] { return rootView().mode() == RootView::Mode::edit; }, 10000));
        EXPECT_TRUE(testing::processEventsUntil(showsCamera, 10000)) << "the picture-in-picture is drawn";
        EXPECT_EQ(objects.preview->currentTime(), 0.02) << "the playhead stays";
        // The first pass dismisses the failure banner; the second, in the reopened window,
        // requires it to stay hidden.
        if (std::string(shotName) == "edit-page-camera") {
            ASSERT_TRUE(testing::processEventsUntil(bannerShown, 10000));
            click(find(banner, "dismissOpenFailure"));
            EXPECT_TRUE(testing::processEventsUntil([&] { return !banner->isVisible(); }, 10000));
        } else {
            // Gives a banner time to show, so its absence means something.
            testing::processEventsFor(300);
            EXPECT_FALSE(bannerShown()) << "put away, it stays away";
        }
        screenshot(shotName);
        window().close();
        ASSERT_TRUE(testing::processEventsUntil([&] { return app->mainWindow() == nullptr; }, 10000));
        app->showMainWindow();
    }
}

TEST_F(MainWindowTest, ACardsOpenThatFailsIsShownOnTheEditPageOverTheRecordingStillOpen) {
    AppObjects objects = app->objects();
    std::filesystem::create_directories(libraryRoot);
    const auto open = libraryRoot / "20250314-093015.recording";
    const auto broken = libraryRoot / "20250315-101500.recording";
    std::filesystem::copy(testing::demoPackage(), open, std::filesystem::copy_options::recursive);
    std::filesystem::copy(testing::demoPackage(), broken, std::filesystem::copy_options::recursive);
    std::filesystem::remove(broken / "events.jsonl");
    objects.library->setRoot(libraryRoot);  // the shared library, as another test in this process may have left it
    objects.preview->open(open);
    ASSERT_TRUE(objects.preview->hasProject());
    ASSERT_TRUE(testing::processEventsUntil([&] { return window().isExposed(); }, 10000));

    click(item("tab_录制库"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return rootView().mode() == RootView::Mode::library; }, 10000));
    QQuickItem* card = nullptr;
    // Each card is named after its package path.
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return (card = find(window().contentItem(), "card " + QString::fromStdString(broken.string()))); },
        10000));
    // Hovering the card, without a click, is what makes its open button appear.
    input.movePointer(card->mapToGlobal(QPointF(card->width() / 2, card->height() / 2)).toPoint());
    input.settle(window());
    QQuickItem* openButton = find(card, "openButton");
    ASSERT_TRUE(openButton);
    ASSERT_TRUE(testing::processEventsUntil([&] { return openButton->isVisible(); }, 5000));
    click(openButton);

    ASSERT_TRUE(testing::processEventsUntil([&] { return rootView().mode() == RootView::Mode::edit; }, 10000));
    QQuickItem* banner = nullptr;
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return (banner = find(window().contentItem(), "openFailure")) && banner->isVisible(); }, 10000));
    // The message carries the failure prefix and names the missing file.
    const QString told = find(banner, "openFailureText")->property("text").toString();
    EXPECT_TRUE(told.startsWith("打开失败：") && told.contains("events.jsonl")) << told.toStdString();
    EXPECT_EQ(objects.preview->project()->url, open) << "the recording open before stays open";
    // The title shows the package still open, not the one that failed.
    EXPECT_EQ(item("recordingName")->property("text").toString(), "03-14 09:30:15");
    screenshot("library-open-failure");
}

TEST_F(MainWindowTest, RelaunchStartsTheProgramWithoutArgumentsAndQuitsOnlyWhenItStarted) {
    using desktop::SingleInstance;
    // A private folder for the socket, so this test never touches another instance's socket.
    testing::ScratchFolder runtime;
    const QString socket = QString::fromStdString((runtime.path() / "tavix.socket").string());
    SingleInstance::Role role{};
    // Claimed here and handed to the application, which then owns the socket.
    auto instance = SingleInstance::claim(socket, &role);
    ASSERT_TRUE(instance) << instance.error();
    app->adoptInstance(std::move(*instance));
    AppObjects objects = app->objects();

    // A path to a program that does not exist, so the new instance cannot start.
    app->setRelaunchProgram(QString::fromStdString((runtime.path() / "missing-tavix").string()));
    objects.permissions->relaunch();
    // Three times the quit delay: long enough that a quit, had it been scheduled, would have
    // happened.
    testing::processEventsFor(int(TavixApp::kRelaunchQuitDelay.count()) * 3);
    EXPECT_FALSE(app->isQuitting()) << "the new instance never started";
    // A second claim now comes back secondary, showing the application took its socket back after
    // the failed start.
    auto probe = SingleInstance::claim(socket, &role);
    ASSERT_TRUE(probe) << probe.error();
    EXPECT_EQ(role, SingleInstance::Role::secondary) << "this instance took its socket back";

    // The stand-in notes how many arguments it got; it is started directly, not through a shell.
    const std::filesystem::path program = runtime.path() / "tavix-again";
    const std::filesystem::path noted = runtime.path() / "arguments";
    // The script writes its argument count ($#) to a file.
    std::ofstream(program) << "#!/bin/sh\necho $# > '" << noted.string() << "'\n";
    // Owner read, write and execute, so the script can be run directly.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    app->setRelaunchProgram(QString::fromStdString(program.string()));
    objects.permissions->relaunch();
    // The quit is delayed, not immediate.
    EXPECT_FALSE(app->isQuitting()) << "the quit waits a moment for the new instance";
    // Right after the relaunch the socket is free: a new claim becomes primary, as the started
    // program would.
    auto freed = SingleInstance::claim(socket, &role);
    ASSERT_TRUE(freed) << freed.error();
    EXPECT_EQ(role, SingleInstance::Role::primary) << "the new instance can become the primary one";
    // Gives the socket up again, so it no longer holds it.
    freed->reset();
    EXPECT_TRUE(testing::processEventsUntil([&] { return app->isQuitting(); }, 10000));
    ASSERT_TRUE(testing::processEventsUntil([&] { return std::filesystem::exists(noted); }, 10000));
    std::ifstream count(noted);
    std::string arguments;
    count >> arguments;
    // Zero arguments: the program was started with none.
    EXPECT_EQ(arguments, "0");
}

}  // namespace
}  // namespace tavix::app
