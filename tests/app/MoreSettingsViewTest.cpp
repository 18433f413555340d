// The "更多设置" section's logic over a real library in a scratch folder and real settings objects: the
// save location's buttons with what they have to tell, and the key-metadata switch read as wish and
// accessibility.
#include "app/recorder/MoreSettingsView.h"
#include "app/support/LibraryRig.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tavix::app {
namespace {

namespace fs = std::filesystem;
// A sound server with a microphone and a sink to record.
constexpr audio::SoundAccess kSound{true, true, true};

// Permissions whose accessibility answer the test sets; the other accesses are there.
struct AccessibilityDouble {
    // The second probe reads `granted` each time it runs, so a test changes it and then calls
    // manager.refresh() to have the change seen.
    AccessibilityDouble()
        : manager(PermissionManager::Probes{[] { return true; }, [this] { return granted.load(); }, [] { return true; },
                                            [] { return kSound; }, [] { return std::optional<size_t>(1); }}) {}

    // Accessibility starts out missing.
    std::atomic<bool> granted = false;
    PermissionManager manager;
};

struct SectionRig : testing::LibraryRig {
    SectionRig() {
        view.setLibrary(&library);
        view.setToggles(&toggles);
        view.setPermissions(&permissions.manager);
        view.setFileViewer(&viewer);
        view.setFolderChooser(&chooser);
    }

    // Toggles are stored in an ini file in the scratch folder, so a second store opened on the
    // same file can read back what was written.
    settings::SettingsStore store{QString::fromStdString((scratch / "toggles.ini").string())};
    CaptureToggles toggles{store};
    AccessibilityDouble permissions;
    testing::RecordingFileViewer viewer;
    testing::ScriptedFolderChooser chooser;
    // Declared last, so it is destroyed first, before the library, toggles, permissions, viewer
    // and chooser it points at.
    MoreSettingsView view;
};

TEST(MoreSettingsViewTest, WithoutASessionNothingIsRecordingAndThereIsNoWarning) {
    MoreSettingsView view;
    // With no library or session set, the save location is enabled and there is no hotkey warning.
    EXPECT_TRUE(view.saveLocationEnabled());
    EXPECT_EQ(view.hotkeyWarning(), "");
}

TEST(MoreSettingsViewTest, SaveLocationButtonsChangeTheRootAndRevealMakesItFirst) {
    SectionRig rig;
    QSignalSpy rootChanges(&rig.view, &MoreSettingsView::rootChanged);
    EXPECT_EQ(rig.view.rootPath(), QString::fromStdString(rig.root.string()));
    EXPECT_FALSE(rig.view.isDefaultRoot());

    rig.view.chooseRoot();  // cancelled
    ASSERT_EQ(rig.chooser.requests.size(), 1u);
    EXPECT_EQ(rig.chooser.requests[0].startIn, rig.root);
    EXPECT_EQ(rootChanges.count(), 0);

    const fs::path elsewhere = rig.scratch / "elsewhere";
    fs::create_directories(elsewhere);
    rig.chooser.answer = elsewhere;
    rig.view.chooseRoot();
    EXPECT_EQ(rig.view.rootPath(), QString::fromStdString(elsewhere.string()));
    // A chosen folder changes the root once.
    EXPECT_EQ(rootChanges.count(), 1);

    rig.view.resetRoot();
    EXPECT_TRUE(rig.view.isDefaultRoot()) << "恢复默认 is then hidden";
    EXPECT_EQ(rig.view.rootPath(), QString::fromStdString(RecordingLibrary::defaultRoot().string()));

    const fs::path missing = rig.scratch / "not" / "yet";
    // The root is set on the library to a folder that does not exist. revealRoot creates it before
    // handing it to the viewer.
    rig.library.setRoot(missing);
    rig.view.revealRoot();
    EXPECT_TRUE(fs::is_directory(missing));
    EXPECT_EQ(rig.viewer.folders, std::vector<fs::path>{missing});
}

TEST(MoreSettingsViewTest, ARefusedPackageAndAMissingFileManagerAreToldUntilTheNextButton) {
    SectionRig rig;
    QSignalSpy noticeChanges(&rig.view, &MoreSettingsView::noticeChanged);
    const fs::path package = testing::writeLibraryPackage(rig.root, "20250514-093012.recording", {});
    rig.chooser.answer = package;
    // A recording package picked as the root is refused. The root stays and the notice names the
    // package.
    rig.view.chooseRoot();
    EXPECT_EQ(rig.view.rootPath(), QString::fromStdString(rig.root.string())) << "the root stays";
    EXPECT_EQ(rig.view.notice(), "这个文件夹是一份录制，不能用作保存位置，请选它外面的文件夹：" +
                                     QString::fromStdString(package.string()));
    EXPECT_EQ(noticeChanges.count(), 1);

    rig.viewer.unavailable = true;
    // Each button first clears the previous notice. This reveal therefore clears, then tells the
    // missing viewer: changes two and three.
    rig.view.revealRoot();
    EXPECT_EQ(rig.view.notice(),
              "没有找到文件管理器，请自己打开这个位置：" + QString::fromStdString(rig.root.string()));

    rig.viewer.unavailable = false;
    // This reveal only clears, which makes four changes in all.
    rig.view.revealRoot();
    EXPECT_EQ(rig.view.notice(), "") << "shown: nothing to tell";
    EXPECT_EQ(noticeChanges.count(), 4) << "told, cleared, told, cleared";
}

TEST(MoreSettingsViewTest, KeyMetadataShowsOnOnlyWithAccessibilityAndKeepsTheWishMeanwhile) {
    SectionRig rig;
    QSignalSpy changed(&rig.view, &MoreSettingsView::keyMetadataChanged);
    // The keyboard toggle starts out on. That is the wish, which the view shows as off until
    // accessibility is granted.
    ASSERT_TRUE(rig.toggles.keyboard());
    EXPECT_FALSE(rig.view.keyMetadataAvailable());
    EXPECT_FALSE(rig.view.keyMetadataOn()) << "off without accessibility, though wished";

    rig.permissions.granted = true;
    // refresh() runs the probes again, and the view reports the switch on without any change to
    // the toggle.
    rig.permissions.manager.refresh();
    EXPECT_TRUE(rig.view.keyMetadataAvailable());
    EXPECT_TRUE(rig.view.keyMetadataOn()) << "the permission arriving shows it on without a click";
    EXPECT_GE(changed.count(), 1);

    // Turning the switch off writes the wish itself, not only what is shown.
    rig.view.setKeyMetadata(false);
    EXPECT_FALSE(rig.toggles.keyboard());
    EXPECT_FALSE(rig.view.keyMetadataOn());
    // A new store on the same file shows that the change was written, not just held in memory.
    settings::SettingsStore reread(QString::fromStdString((rig.scratch / "toggles.ini").string()));
    EXPECT_FALSE(CaptureToggles::readToggle("keyboard", true, reread)) << "stored under capture.keyboard";
}

}  // namespace
}  // namespace tavix::app
