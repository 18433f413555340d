/*
 * Drives the root view through its public entry points against a real recording session,
 * permission manager, library and preview controller, all built over a scratch library and a
 * simulated desktop. The first two tests call the static launch-argument parsers directly: one
 * checks which page opens, the other which seek time is read. The rest build a ShellRig and hand
 * its objects() to a RootView. They then call selectMode, recordingStateChanged, shown or
 * applicationBecameActive. Each effect is read back through the shared library, the preview
 * controller and a counter of screen-recording permission probes.
 */
#include "app/shell/RootView.h"
#include "app/support/LibraryRig.h"
#include "capture/PermissionManager.h"
#include "capture/RecordingSession.h"
#include "model/support/SimulatedDesktop.h"
#include "support/EventLoopWaits.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <array>
#include <atomic>

namespace tavix::app {
namespace {

namespace fs = std::filesystem;
using Mode = RootView::Mode;

// Turns a filesystem path into the QString form that the preview controller's projectPath() is
// compared against.
QString text(const fs::path& path) { return QString::fromStdString(path.string()); }

// The shared objects a root view needs, over a scratch library, a simulated desktop and counting probes.
struct ShellRig : testing::LibraryRig {
    // The environment handed to the session points at this rig's own library and desktop, so the
    // rig has to outlive the session and any view made from objects().
    ShellRig() {
        RecordingSession::Environment environment;
        environment.library = &library;
        environment.windows = &desktop;
        session = std::make_unique<RecordingSession>(std::move(environment));
        PermissionManager::Probes probes;
        // The comma expression bumps the shared counter and then reports access as granted. The
        // lambda copies the shared_ptr, so the count stays readable through screenProbes after the
        // manager takes the probe.
        probes.screenRecording = [n = screenProbes] { return ++*n, true; };
        probes.accessibility = [] { return true; };
        probes.camera = [] { return true; };
        probes.sound = [] { return audio::SoundAccess{true, true, true}; };
        probes.shareableDisplays = [] { return std::optional<size_t>(1); };
        permissions = std::make_unique<PermissionManager>(std::move(probes));
    }
    // Hands out non-owning pointers into the rig. The controller comes from the LibraryRig base,
    // so two views built from one rig share it and one view sees what another loaded.
    AppObjects objects() {
        AppObjects o;
        o.permissions = permissions.get();
        o.session = session.get();
        o.preview = controller.get();
        o.library = &library;
        return o;
    }
    testing::SimulatedDesktop desktop;
    // Shared between the probe lambda and the test, so both see one count; it starts at zero.
    std::shared_ptr<std::atomic<int>> screenProbes = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<RecordingSession> session;
    std::unique_ptr<PermissionManager> permissions;
};

TEST(RootViewTest, LaunchFlagsChooseTheFirstPageWhereverTheyStand) {
    struct Case {
        QStringList arguments;
        Mode mode;
    };
    // Flags are found anywhere in the list, and with --library before --edit the edit page opens.
    // Matching is case-sensitive and needs the leading dashes, so "--Library edit" falls back to
    // the record page.
    for (const auto& [arguments, mode] : std::array<Case, 5>{{
             {{"tavix"}, Mode::record},
             {{"tavix", "--library"}, Mode::library},
             {{"tavix", "--library", "--edit"}, Mode::edit},
             {{"tavix", "--seek", "3", "--edit"}, Mode::edit},
             {{"tavix", "--Library", "edit"}, Mode::record},
         }})
        EXPECT_EQ(RootView::initialMode(arguments), mode) << arguments.join(' ').toStdString();
    // The three tab titles, in the same order as the modes above; selectMode also accepts these
    // strings.
    EXPECT_EQ(RootView::tabs(), (QStringList{"录制", "录制库", "编辑"}));
}

TEST(RootViewTest, SeekTakesOnlyAWholeNumberAfterTheFirstFlag) {
    struct Case {
        QStringList arguments;
        std::optional<double> t;
    };
    // Only the value right after the first --seek counts, and all of it must be a finite number.
    // So "12.5" gives 12.5, while "1x", " 1", an empty value, "nan", a missing value or another
    // flag in its place give nothing. A later "--seek 4" is ignored.
    for (const auto& [arguments, t] : std::array<Case, 9>{{
             {{"tavix", "--seek", "12.5"}, 12.5},
             {{"tavix", "--seek", "1x"}, std::nullopt},
             {{"tavix", "--seek", " 1"}, std::nullopt},
             {{"tavix", "--seek", ""}, std::nullopt},
             {{"tavix", "--seek", "nan"}, std::nullopt},
             {{"tavix", "--seek"}, std::nullopt},
             {{"tavix", "--edit", "--seek", "3", "--seek", "4"}, 3.0},
             {{"tavix", "--seek", "--edit"}, std::nullopt},
             {{"tavix"}, std::nullopt},
         }})
        EXPECT_EQ(RootView::seekTime(arguments), t) << arguments.join('|').toStdString();
}

TEST(RootViewTest, TabsSwitchPagesRescanTheLibraryAndLoadTheLatestOnlyWithoutARecording) {
    ShellRig rig;
    RootView root(rig.objects(), {"tavix"});
    EXPECT_EQ(root.mode(), Mode::record);
    // The record page offers no reload-latest action.
    EXPECT_FALSE(root.showsReloadLatest());

    // The package is written after the view exists, so the library only lists it once a tab change
    // rescans.
    const fs::path older =
        testing::writeLibraryPackage(rig.root, "older.recording", {.createdAt = "2025-05-01T09:00:00Z"});
    root.selectMode(QStringLiteral("录制库"));
    EXPECT_EQ(root.modeText(), "录制库");
    EXPECT_EQ(rig.library.items().size(), 1u) << "the library tab rescans";
    testing::writeLibraryPackage(rig.root, "newer.recording", {.createdAt = "2025-05-02T09:00:00Z"});
    // Selecting the page already shown still rescans and picks up the second package.
    root.selectMode(Mode::library);
    EXPECT_EQ(rig.library.items().size(), 2u) << "its own tab rescans too";

    rig.controller->open(older);
    // With a recording open, the edit page offers reloading the latest but does not replace the
    // open project by itself.
    root.selectMode(Mode::edit);
    EXPECT_TRUE(root.showsReloadLatest());
    EXPECT_EQ(rig.controller->projectPath(), text(older)) << "an open recording stays";

    // Once nothing is open and the available list is refreshed, entering the edit page loads the
    // package with the later createdAt.
    rig.controller->closeRecording();
    rig.controller->refreshAvailableRecordings();
    root.selectMode(Mode::edit);
    EXPECT_EQ(rig.controller->projectPath(), text(rig.root / "newer.recording"));

    // A title that matches no tab is ignored and the page stays on edit.
    root.selectMode(QStringLiteral("settings"));
    EXPECT_EQ(root.mode(), Mode::edit);
}

TEST(RootViewTest, AFinishedRecordingOpensInTheEditorAndAFailedOneChangesNothing) {
    ShellRig rig;
    RootView root(rig.objects(), {"tavix", "--library"});
    // A failed recording neither changes the page nor opens anything.
    root.recordingStateChanged(RecordingSessionState::failed("录制失败"));
    EXPECT_EQ(root.mode(), Mode::library);
    EXPECT_FALSE(rig.controller->hasProject());

    const fs::path made = testing::writeLibraryPackage(rig.root, "made.recording", {});
    // A finished recording switches to the edit page, opens its package, and by then the library
    // has already been rescanned.
    root.recordingStateChanged(RecordingSessionState::finished(made));
    EXPECT_EQ(root.mode(), Mode::edit);
    EXPECT_EQ(rig.controller->projectPath(), text(made));
    EXPECT_EQ(rig.library.items().size(), 1u) << "the library lists it already";
}

TEST(RootViewTest, ShownOnTheEditPageLoadsTheLatestRecording) {
    ShellRig rig;
    const fs::path only = testing::writeLibraryPackage(rig.root, "only.recording", {});
    // The controller's list is refreshed before either view exists, so shown() has a latest
    // recording to load.
    rig.controller->refreshAvailableRecordings();
    RootView onRecord(rig.objects(), {"tavix"});
    // Shown on the record page, the view loads nothing.
    onRecord.shown();
    EXPECT_FALSE(rig.controller->hasProject());
    RootView onEdit(rig.objects(), {"tavix", "--edit"});
    onEdit.shown();
    EXPECT_EQ(rig.controller->projectPath(), text(only));
}

TEST(RootViewTest, EachActivationRefreshesPermissionsAndSeeksAfterTheDelay) {
    ShellRig rig;
    const fs::path package = testing::writeLibraryPackage(rig.root, "long.recording", {.duration = 30});
    rig.controller->open(package);
    RootView root(rig.objects(), {"tavix", "--seek", "12.5"});
    // Taken after construction, so only the activations below are counted.
    const int probesBefore = *rig.screenProbes;
    // Two rounds from different start times show that every activation seeks again, not only the
    // first.
    for (const double from : {0.0, 3.0}) {
        rig.controller->seek(from);
        QElapsedTimer clock;
        clock.start();
        root.applicationBecameActive();
        // Right after the call the time is unchanged, so the seek is deferred rather than done
        // inside applicationBecameActive.
        EXPECT_EQ(rig.controller->currentTime(), from) << "the seek waits";
        ASSERT_TRUE(testing::processEventsUntil([&] { return rig.controller->currentTime() == 12.5; }, 10000));
        // The seek lands no sooner than kSeekDelay after activation; the delay's count is compared
        // as milliseconds from QElapsedTimer.
        EXPECT_GE(clock.elapsed(), RootView::kSeekDelay.count());
    }
    // The permission refresh may also finish on the event loop, hence the wait for at least one
    // probe per activation.
    EXPECT_TRUE(testing::processEventsUntil([&] { return *rig.screenProbes >= probesBefore + 2; }, 10000))
        << "each activation asks for the permission statuses again";
}

}  // namespace
}  // namespace tavix::app
