// A diagnostic whose wait for its recording runs out gives the recording up without leaving it
// half-written: the session is stopped at once, whatever is left of the middle phase, and its package is
// finished (meta.json complete) before the diagnostic reports.
#include "base/settings/SettingsStore.h"
#include "cli/HeadlessRecording.h"
#include "model/RecordingMetaFile.h"
#include "model/RecordingProject.h"
#include "model/library/RecordingLibrary.h"
#include "support/CoreApplication.h"
#include "support/PrivateDisplayTest.h"
#include "support/ScopedEnv.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace tavix::cli {
namespace {

using std::chrono::steady_clock;

class HeadlessRecordingGiveUpTest : public tavix::testing::PrivateDisplayTest {};

TEST_F(HeadlessRecordingGiveUpTest, AWaitThatRunsOutStopsTheRecordingAndItsPackageIsFinished) {
    tavix::testing::coreApplication();
    const tavix::testing::ScopedEnv display{"DISPLAY", server_->display()};
    const tavix::testing::ScratchFolder scratch;
    RecordingLibrary library(
        std::make_unique<settings::SettingsStore>(QString::fromStdString((scratch / "settings.ini").string())));
    library.setRoot(scratch / "library");
    RecordingSession::Environment environment;
    environment.xDisplay = server_->display();
    environment.library = &library;

    auto box = std::make_shared<SmokeBox>();
    std::function<void()> neverCalled;  // a middle phase that holds its end and never reaches it
    const MiddlePhase endless = [&](std::function<void()> done) { neverCalled = std::move(done); };
    const HeadlessTaskRef task = recordHeadless(CaptureScope::display(0), box, endless, {}, environment);
    const auto before = steady_clock::now();
    EXPECT_FALSE(waitForRecording(task, *box, before + std::chrono::seconds(3))) << "the wait ran out";
    EXPECT_LT(steady_clock::now() - before, std::chrono::seconds(3) + kStopGrace);

    ASSERT_TRUE(box->done()) << "the stop came within the grace";
    ASSERT_TRUE(box->package()) << box->failure().value_or("");
    const auto meta = readRecordingMetaFile(*box->package());
    ASSERT_TRUE(meta) << meta.error();
    EXPECT_TRUE(meta->duration) << "a finished package states its length";
    EXPECT_FALSE(meta->interrupted);
    EXPECT_EQ(RecordingProject::listRecordings(scratch / "library").size(), 1u);
}

}  // namespace
}  // namespace tavix::cli
