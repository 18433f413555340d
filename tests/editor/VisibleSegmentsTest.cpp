// The zoom lane's choice of blocks: the segments that meet the visible stretch and are not hidden whole
// under later ones, following the controller's edits; a flood of overlapping segments makes about one block
// per pixel of the stretch.
#include "editor/SegmentListModel.h"
#include "editor/timeline/VisibleSegments.h"
#include "render/support/ControllerFixtures.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tavix {
namespace {

using testing::ControllerRig;

struct Lane {
    explicit Lane(const std::vector<EditDocument::Segment>& saved, double duration = 60) {
        EditDocument document;
        document.segments = saved;
        const auto package = testing::writeRecording(rig.root, "lane.recording", duration);
        testing::writeEditFile(package, document);
        controller.open(package);
        blocks.setSegments(&model);
        blocks.setPxPerSec(40);
        blocks.setLeft(0);
        blocks.setRight(400);  // 10 s of the recording
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> ids;
        for (int row = 0; row < blocks.rowCount(); ++row)
            ids.push_back(blocks.index(row, 0).data(SegmentListModel::SegmentIdRole).toString().toStdString());
        return ids;
    }
    bool shows(const std::string& id) const {
        const std::vector<std::string> ids = shown();
        return std::ranges::find(ids, id) != ids.end();
    }

    ControllerRig rig;
    PreviewController& controller = *rig.controller;
    SegmentListModel model{controller};
    VisibleSegments blocks;
    QAbstractItemModelTester tester{&blocks, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST(VisibleSegmentsTest, SegmentsSideBySideHaveBlocksWhereTheyMeetTheStretch) {
    Lane lane({testing::documentSegment("a", 1, 4), testing::documentSegment("b", 5, 8),
               testing::documentSegment("c", 9.95, 9.98),  // 1.2 pt: a block of the least width, inside
               testing::documentSegment("far", 35, 38)});
    EXPECT_EQ(lane.shown(), (std::vector<std::string>{"a", "b", "c"}));

    lane.blocks.setLeft(1300);
    lane.blocks.setRight(1700);
    EXPECT_EQ(lane.shown(), std::vector<std::string>{"far"});
    lane.blocks.setKeptID("a");  // being dragged: its block stays wherever it is
    EXPECT_EQ(lane.shown(), (std::vector<std::string>{"a", "far"}));
}

TEST(VisibleSegmentsTest, AFloodOfOverlappingSegmentsMakesAboutOneBlockPerPixelAndFollowsEdits) {
    // 2000 segments of 1 s, one every 5 ms: 40 pt wide, starting 0.2 pt apart, each drawn above the ones
    // before it. Only the top segment of each pixel column can be seen.
    std::vector<EditDocument::Segment> flood;
    for (int i = 0; i < 2000; ++i)
        flood.push_back(testing::documentSegment("f" + std::to_string(i), i * 0.005, i * 0.005 + 1));
    Lane lane(flood);
    const std::vector<std::string> shown = lane.shown();
    EXPECT_LE(shown.size(), 401u) << "about one block per pixel of a 400 pt stretch";
    EXPECT_GE(shown.size(), 300u);
    EXPECT_TRUE(lane.shows("f1999")) << "the top one";
    EXPECT_TRUE(lane.shows("f4")) << "the top one of column 0 (f0...f4 start there)";
    EXPECT_FALSE(lane.shows("f3")) << "hidden under f4";

    // The block beneath comes when the one above goes, and goes when it comes back.
    lane.controller.deleteSegment(std::string("f4"));
    EXPECT_TRUE(lane.shows("f3"));
    lane.controller.undo();
    EXPECT_FALSE(lane.shows("f3"));
    EXPECT_TRUE(lane.shows("f4"));
    // A segment moved out of the stretch uncovers what it hid; dragged, its block stays.
    lane.controller.setSegmentRange(std::string("f4"), 20, 21);
    EXPECT_TRUE(lane.shows("f3"));
    EXPECT_FALSE(lane.shows("f4"));
    lane.blocks.setKeptID("f4");
    EXPECT_TRUE(lane.shows("f4"));
}

}  // namespace
}  // namespace tavix
