// A recording's whole road through the windowed application over a scratch home and the real session on the
// test program's display: the start button pressed with real input shows the recording panel and puts the
// main window away, the recording runs, the panel's stop finishes the package, the panel goes, the window
// comes back on the edit page with the new recording open.
#include "app/shell/RootView.h"
#include "app/shell/TavixApp.h"
#include "capture/RecordingHUD.h"
#include "capture/RecordingSession.h"
#include "model/library/RecordingLibrary.h"
#include "render/controller/PreviewController.h"
#include "support/EventLoopWaits.h"
#include "support/ScopedEnv.h"
#include "support/ScratchFolder.h"
#include "support/ui/RealInput.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace tavix::app {
namespace {

using Case = RecordingSessionState::Case;

QQuickItem* findItem(QQuickItem* under, const QString& name) {
    if (under->objectName() == name) return under;
    for (QQuickItem* child : under->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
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
    EXPECT_TRUE(RecordingHUD::shared().isShown());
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
    input.movePointer(stop->mapToGlobal(QPointF(stop->width() / 2, stop->height() / 2)).toPoint());
    input.pressButton(1);
    input.releaseButton(1);
    input.settle(*panel);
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

}  // namespace
}  // namespace tavix::app
