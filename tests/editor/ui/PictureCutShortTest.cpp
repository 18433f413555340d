// The edit page over a recording whose meta.json claims 35 s over a screen.mov of 10 s, with clicks and a pair of
// zoom marks after the end and segments at 1-2.5, 8.5-12, 15-18 and 25-30 s in its edit.json: the header, the
// segment list, the timeline's blocks and marker lanes and the scrubber hold what lies on the 10 s of picture
// (the segment across the end up to it); with screenshots of the page, the timeline and the scrubber. Closing
// writes the segments back as they were.
#include "editor/ui/EditorPageHarness.h"
#include "model/ScreenMovieLength.h"
#include "platform/media/PlayableLength.h"
#include "support/FileFixtures.h"
#include "support/FragmentedRecording.h"
#include "support/PackageFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace tavix::testing {
namespace {

namespace fs = std::filesystem;

class PictureCutShortTest : public ::testing::Test {
protected:
    void SetUp() override {
        installMovieLengthReader(media::playablePictureSeconds);  // as the application does
        ASSERT_TRUE(page.load());
        FragmentedRecordingOptions options;
        options.fragments = 2;
        options.fragmentSeconds = 5;
        options.width = 320;
        options.height = 180;
        const fs::path ten = writeFragmentedRecording(page.rig.scratch.path(), "ten.recording", options);
        package = page.rig.root / "20260101-120000.recording";
        fs::copy(ten, package, fs::copy_options::recursive);
        nlohmann::json meta = nlohmann::json::parse(readFile(package / "meta.json"));
        meta["duration"] = 35.0;
        writeFile(package / "meta.json", meta.dump(2));
        std::string events = readFile(package / "events.jsonl");
        for (const char* t : {"12.0", "13.0", "14.0", "16.0", "17.0", "20.0"})
            events += std::string(R"({"t":)") + t +
                      R"(,"type":"click","x":0.3,"y":0.6,"button":"left","clickCount":1})" + "\n";
        events += R"({"t":12.8,"type":"zoomIn","x":0.4,"y":0.4})"
                  "\n"
                  R"({"t":14.8,"type":"zoomOut"})"
                  "\n";
        writeFile(package / "events.jsonl", events);
        EditDocument document;
        document.segments = std::vector{documentSegment("a", 1, 2.5), documentSegment("across", 8.5, 12),
                                        documentSegment("b", 15, 18), documentSegment("c", 25, 30)};
        writeEditFile(package, document);
    }
    void TearDown() override { installMovieLengthReader({}); }

    QString text(QQuickItem* item) { return item->property("text").toString(); }

    EditorPageHarness page;
    fs::path package;
};

TEST_F(PictureCutShortTest, ThePageShowsWhatLiesOnThePicture) {
    const std::string before = readEditFile(package);
    page.controller().open(package);
    ASSERT_TRUE(page.controller().hasProject());
    ASSERT_NEAR(page.controller().duration(), 10, 0.05);
    page.state.setOpenCategoryText("片段");
    ASSERT_TRUE(page.waitUntilCategoryOpen("片段", 3000));
    page.controller().seek(9);
    page.window().waitFrames();

    EXPECT_EQ(text(page.item("statistics")), "10.0s · 10 标记点") << "16 clicks recorded, 10 on the picture";
    EXPECT_EQ(page.item("segmentRepeater")->property("count").toInt(), 2) << "blocks of a and across only";
    QQuickItem* across = page.window().item("segment:across");
    ASSERT_TRUE(across);
    QQuickItem* lane = page.item("markerCanvas");
    EXPECT_LE(across->mapToItem(lane, QPointF(across->width(), 0)).x(),
              page.controller().duration() * page.state.pxPerSec() + 1)
        << "the block across the end stops at it";
    EXPECT_EQ(page.item("segmentRows")->property("count").toInt(), 2) << "nor rows for what lies after the end";
    EXPECT_TRUE(page.window().item("segmentRow_a"));
    QQuickItem* acrossRow = page.window().item("segmentRow_across");
    ASSERT_TRUE(acrossRow);
    EXPECT_EQ(text(qobject_cast<QQuickItem*>(page.window().object(acrossRow, "range"))), "8.50→9.98");
    page.window().screenshot("editor", "picture-cut-short-page");
    page.window().screenshot("editor", "picture-cut-short-timeline", page.item("timelineView"));
    page.window().screenshot("editor", "picture-cut-short-scrubber", page.item("scrubberStrip"));

    page.controller().closeRecording();
    EXPECT_EQ(EditDocument::decode(readEditFile(package)).segments, EditDocument::decode(before).segments)
        << "closing without an edit writes the segments as they were";
}

}  // namespace
}  // namespace tavix::testing
