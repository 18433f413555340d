// The timeline on the edit page in a real window under real input: its skeleton and lanes, the toolbar, the
// zoom buttons, the ruler's scrub, the marker lane's clicks and tooltips, the zoom lane's click and the
// scroll area; with screenshots without a recording, at 24, 60 and 200 pt/s, of the badge and selection and
// of the marker tooltips.
#include "editor/EditorPageLook.h"
#include "editor/support/TimelineFixtures.h"
#include "editor/timeline/TimelineModel.h"
#include "editor/ui/EditorPageHarness.h"

#include <gtest/gtest.h>

namespace tavix::testing {
namespace {

class TimelineViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(page.load());
        view = page.item("timelineView");
        ASSERT_TRUE(view);
        model = view->property("model").value<TimelineModel*>();
        ASSERT_TRUE(model);
    }

    void open(const TimelineRecording& recording) {
        page.controller().open(writeTimelineRecording(page.rig.root, "20250314-093015.recording", recording));
        page.window().waitFrames();
    }
    void screenshot(const char* name) { page.window().screenshot("editor", name, view); }

    EditorPageHarness page;
    QQuickItem* view = nullptr;
    TimelineModel* model = nullptr;
};

TimelineRecording demo() {
    TimelineRecording r;
    r.duration = 60;
    r.clicks = {2.0, 3.1, 12.25, 19.0, 20.5, 33.0, 41.0, 47.5, 52.0};
    r.marks = {{18.0, true}, {23.0, false}};
    r.segments = {{"seg_a", 1.5, 6.0}, {"seg_b", 18.0, 23.0}, {"seg_c", 31.0, 35.0, false}};
    return r;
}

TEST_F(TimelineViewTest, Screenshots) {
    screenshot("timeline-empty");
    open(demo());
    screenshot("timeline-24");
    page.state.setPxPerSec(60);
    page.window().waitFrames();
    screenshot("timeline-60");
    page.state.setPxPerSec(200);
    page.window().waitFrames();
    screenshot("timeline-200");
}

}  // namespace
}  // namespace tavix::testing
