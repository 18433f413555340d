// "--hud-demo": when the root view is shown the recording panel comes up at the top left without a
// recording, the window is put away as for one, and the panel's stop button only puts the panel away,
// bringing the window back.
#include "app/shell/RootView.h"
#include "base/settings/SettingsStore.h"
#include "capture/PermissionManager.h"
#include "capture/RecordingHUD.h"
#include "capture/RecordingSession.h"
#include "model/library/RecordingLibrary.h"
#include "model/shortcuts/ShortcutSettings.h"
#include "support/EventLoopWaits.h"
#include "support/ScratchFolder.h"
#include "support/ui/RealInput.h"

#include <QQuickItem>
#include <QQuickView>
#include <QWindow>
#include <gtest/gtest.h>

namespace tavix::app {
namespace {

using testing::processEventsFor;
using testing::processEventsUntil;

// Builds by hand only the objects the root view is handed (settings, a library, shortcuts, an idle
// session and permissions), keeping their files in one scratch folder. It then shows a root view
// started with --hud-demo and drives the panel's stop button with the real pointer.
TEST(HudDemoTest, ThePanelComesUpWithTheRootViewAndItsStopOnlyHidesIt) {
    testing::ScratchFolder folder;
    settings::SettingsStore store(QString::fromStdString((folder.path() / "settings.ini").string()));
    // The library keeps its own settings file beside the test's, and its root is set inside the
    // same scratch folder, so its files land there.
    RecordingLibrary library(
        std::make_unique<settings::SettingsStore>(QString::fromStdString((folder.path() / "library.ini").string())));
    library.setRoot(folder.path() / "Library");
    ShortcutSettings shortcuts(store);
    RecordingSession::Environment environment;
    environment.library = &library;
    RecordingSession session(std::move(environment));
    // The root view refreshes the permissions whenever the application becomes active.
    PermissionManager::Probes probes;
    // Every probe returns a fixed yes (one shareable display, all sound access granted), so the
    // permission state the root view refreshes is the same on any machine.
    probes.screenRecording = [] { return true; };
    probes.accessibility = [] { return true; };
    probes.camera = [] { return true; };
    probes.sound = [] { return audio::SoundAccess{true, true, true}; };
    probes.shareableDisplays = [] { return std::optional<size_t>(1); };
    PermissionManager permissions(std::move(probes));
    AppObjects objects;
    objects.permissions = &permissions;
    objects.session = &session;
    objects.shortcuts = &shortcuts;
    objects.library = &library;

    // The window is shown and exposed first, so the later check that it is hidden tests a change
    // and not its starting state.
    QWindow main;
    main.setGeometry(300, 200, 400, 300);
    main.show();
    ASSERT_TRUE(processEventsUntil([&] { return main.isExposed(); }, 5000));
    RootView root(objects, {"tavix", "--hud-demo"});
    root.shown();

    RecordingHUD& hud = RecordingHUD::shared();
    ASSERT_TRUE(hud.isShown());
    auto* panel = static_cast<QQuickView*>(hud.panelWindow());
    ASSERT_TRUE(processEventsUntil([&] { return panel->isExposed(); }, 10000));
    EXPECT_EQ(panel->geometry(), QRect(40, 40, 340, 48)) << "top left, 40 points in";
    EXPECT_FALSE(main.isVisible()) << "the window is put away as for a recording";
    EXPECT_EQ(session.state(), RecordingSession::State::idle()) << "no recording starts";

    QQuickItem* stop = panel->rootObject()->findChild<QQuickItem*>(QStringLiteral("stopButton"));
    ASSERT_TRUE(stop);
    testing::RealInput input;
    // The stop button's centre goes from item to scene to screen coordinates, because RealInput
    // moves the actual pointer in global coordinates. The short wait lets the move arrive before
    // the press.
    input.movePointer(panel->mapToGlobal(stop->mapToScene(QPointF(stop->width() / 2, stop->height() / 2)).toPoint()));
    processEventsFor(50);
    input.pressButton(1);
    input.releaseButton(1);
    ASSERT_TRUE(processEventsUntil([&] { return !hud.isShown(); }, 5000));
    processEventsFor(100);
    EXPECT_TRUE(main.isVisible()) << "the window is back";
    EXPECT_EQ(session.state(), RecordingSession::State::idle());
    // RecordingHUD::shared() is one object for the whole test program, so the demo's launch
    // arguments are cleared before the test ends.
    hud.setLaunchArguments({});
}

}  // namespace
}  // namespace tavix::app
