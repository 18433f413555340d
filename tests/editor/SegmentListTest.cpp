// The segment list that the scrubber, the timeline and the segments panel share: row operations worked out
// by segment id, and the model following the real controller's edits with them.
#include "editor/SegmentListChanges.h"
#include "editor/SegmentListModel.h"
#include "render/support/ControllerFixtures.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tavix {
namespace {

using Kind = SegmentListChange::Kind;
using testing::ControllerRig;

// Builds one default segment per character of `ids`, each taking that single character as its id,
// so "abc" gives segments a, b and c and an empty string gives an empty list.
std::vector<ZoomSegment> segmentsNamed(const std::string& ids) {
    std::vector<ZoomSegment> segments;
    for (char id : ids) {
        ZoomSegment segment;
        segment.id = std::string(1, id);
        segments.push_back(segment);
    }
    return segments;
}

// The list the changes leave when applied to `from` (as the model applies them).
std::vector<ZoomSegment> applied(std::vector<ZoomSegment> from, const std::vector<ZoomSegment>& to,
                                 const std::vector<SegmentListChange>& changes) {
    // Changes are applied in order, and each index refers to the list as the earlier changes left
    // it, not to the original `from`.
    for (const SegmentListChange& c : changes) {
        switch (c.kind) {
            case Kind::remove:
                // A remove drops rows first through last inclusive, so {remove, 1, 3} on "abcde"
                // leaves "ae".
                from.erase(from.begin() + c.first, from.begin() + c.last + 1);
                break;
            case Kind::move:
                // Moves the single row at `first` up to position `to`; std::rotate needs `to` no
                // later than `first`. For "abcd" to "xdba": removing c gives "abd", moving row 2
                // to 0 gives "dab", moving row 2 to 1 gives "dba", then the insert adds x.
                std::rotate(from.begin() + c.to, from.begin() + c.first, from.begin() + c.first + 1);
                break;
            case Kind::insert:
                // An insert copies its rows from `to` at the same indices, so its first and last
                // are positions in the target list, and every row before them must already be in
                // place.
                from.insert(from.begin() + c.first, to.begin() + c.first, to.begin() + c.last + 1);
                break;
            case Kind::update:
                // An update overwrites rows in place with the target's versions of them, which
                // only works once the list already holds the same ids in the target's order.
                std::copy(to.begin() + c.first, to.begin() + c.last + 1, from.begin() + c.first);
                break;
        }
    }
    return from;
}

TEST(SegmentListTest, ChangesMatchSegmentsById) {
    struct Case {
        const char* from;
        const char* to;
        std::vector<SegmentListChange> changes;
    };
    // The numbers in each change are first, last and to, as `applied` reads them. The "abcd" to
    // "bd" case shows removes listed from the end first, so the index of the second remove is
    // still valid after the first.
    const std::vector<Case> cases = {
        {"abc", "abc", {}},
        {"abc", "ac", {{Kind::remove, 1, 1, 0}}},
        {"abcde", "ae", {{Kind::remove, 1, 3, 0}}},
        {"abcd", "bd", {{Kind::remove, 2, 2, 0}, {Kind::remove, 0, 0, 0}}},
        {"ac", "abxc", {{Kind::insert, 1, 2, 0}}},
        {"abc", "cab", {{Kind::move, 2, 2, 0}}},
        {"abcd",
         "xdba",
         {{Kind::remove, 2, 2, 0}, {Kind::move, 2, 2, 0}, {Kind::move, 2, 2, 1}, {Kind::insert, 0, 0, 0}}},
        {"", "ab", {{Kind::insert, 0, 1, 0}}},
        {"ab", "", {{Kind::remove, 0, 1, 0}}},
    };
    for (const Case& c : cases) {
        const auto from = segmentsNamed(c.from);
        const auto to = segmentsNamed(c.to);
        const auto changes = segmentListChanges(from, to);
        // A missing result means the two lists could not be matched, which would make the
        // dereferences below invalid, hence the assert rather than an expect.
        ASSERT_TRUE(changes) << c.from << " -> " << c.to;
        EXPECT_EQ(*changes, c.changes) << c.from << " -> " << c.to;
        // Besides the exact list, replaying the changes on `from` must reproduce `to`, which
        // checks the index conventions `applied` follows.
        EXPECT_EQ(applied(from, to, *changes), to) << c.from << " -> " << c.to;
    }
}

TEST(SegmentListTest, AChangedSegmentIsOneUpdatedRowAndRepeatedIdsCannotBeMatched) {
    auto from = segmentsNamed("abcd");
    auto to = segmentsNamed("dbc");
    // b keeps its id but now differs. Removing a gives "bcd" and moving d to the top gives "dbc",
    // after which b sits at row 1, so the last change is an update of row 1 alone.
    to[1].end = 9;  // b
    const auto changes = segmentListChanges(from, to);
    ASSERT_TRUE(changes);
    EXPECT_EQ(changes->back(), (SegmentListChange{Kind::update, 1, 1, 0}));
    EXPECT_EQ(applied(from, to, *changes), to);

    // Neighbouring changed rows are one run.
    from = segmentsNamed("abcdef");
    to = from;
    // Rows 1, 2 and 3 are adjacent and join into one update run; row 5 stands apart and gets its
    // own.
    for (size_t row : {1, 2, 3, 5}) to[row].level = 3;
    const auto runs = segmentListChanges(from, to);
    ASSERT_TRUE(runs);
    EXPECT_EQ(*runs, (std::vector<SegmentListChange>{{Kind::update, 1, 3, 0}, {Kind::update, 5, 5, 0}}));
    EXPECT_EQ(applied(from, to, *runs), to);

    // A repeated id on either side, in the old list here and in the new one on the next line,
    // gives no change list at all.
    EXPECT_FALSE(segmentListChanges(segmentsNamed("aba"), segmentsNamed("ab")));
    EXPECT_FALSE(segmentListChanges(segmentsNamed("ab"), segmentsNamed("bb")));
}

// An open recording with 600 hand-made segments, and the model following its controller.
struct SixHundredSegments {
    static constexpr int kCount = 600;

    // Writes a recording with 600 segments, seg_i running from i to i + 0.8 s, into the rig's
    // library but leaves it closed, so each test can watch the model as the controller opens it.
    SixHundredSegments() {
        EditDocument document;
        auto& segments = document.segments.emplace();
        // The edit document's segment list starts empty, so emplace creates it before it is
        // filled.
        for (int i = 0; i < kCount; ++i)
            segments.push_back(testing::documentSegment("seg_" + std::to_string(i), i, i + 0.8));
        package = testing::writeRecording(rig.root, "long.recording", kCount);
        testing::writeEditFile(package, document);
    }

    // Members are initialised in declaration order: the rig must exist before `controller` binds
    // to it, the controller before the model follows it, and the model before the tester watches
    // it.
    ControllerRig rig;
    std::filesystem::path package;
    PreviewController& controller = *rig.controller;
    SegmentListModel model{controller};
    // In fatal mode the tester aborts the run as soon as any signal or row count the model reports
    // is inconsistent, for the whole of every test using this fixture.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST(SegmentListTest, OpeningARecordingResetsTheListOnce) {
    SixHundredSegments recording;
    QSignalSpy resets(&recording.model, &QAbstractItemModel::modelReset);
    QSignalSpy count(&recording.model, &SegmentListModel::countChanged);
    recording.controller.open(recording.package);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(count.count(), 1);
    ASSERT_EQ(recording.model.rowCount(), SixHundredSegments::kCount);
    const QModelIndex row = recording.model.index(42);
    EXPECT_EQ(row.data(SegmentListModel::SegmentIdRole).toString(), "seg_42");
    EXPECT_EQ(row.data(SegmentListModel::EndRole).toDouble(), 42.8);
    // 0.8 s is too short, so every row of this fixture starts out marked too short.
    EXPECT_EQ(row.data(SegmentListModel::IsTooShortRole).toBool(), true) << "0.8 s cannot ease in, hold and out";
}

TEST(SegmentListTest, ARangeChangeAmongSixHundredSegmentsIsOneDataChangedOfItsRow) {
    SixHundredSegments recording;
    recording.controller.open(recording.package);
    QSignalSpy changed(&recording.model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&recording.model, &QAbstractItemModel::modelReset);

    recording.controller.setSegmentRange(std::string("seg_300"), 300.2, 302.5);
    ASSERT_EQ(changed.count(), 1);
    // Both ends of the single dataChanged range are row 300, so only the edited row is reported
    // out of 600.
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 300);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 300);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(recording.model.index(300).data(SegmentListModel::EndRole).toDouble(), 302.5);
    // The new range, 300.2 to 302.5, lasts 2.3 s, which is no longer too short.
    EXPECT_FALSE(recording.model.index(300).data(SegmentListModel::IsTooShortRole).toBool());
}

TEST(SegmentListTest, AChangeOfEverySegmentIsOneDataChangedAndARebuildThatChangesNothingNone) {
    SixHundredSegments recording;
    recording.controller.open(recording.package);
    QSignalSpy changed(&recording.model, &QAbstractItemModel::dataChanged);

    recording.controller.rebuildCameraTrack();  // sets every follow speed again, to what it was
    // Segments whose values come back unchanged produce no dataChanged at all.
    EXPECT_EQ(changed.count(), 0);

    recording.controller.setFollowSpeedRaw(0.9);
    recording.controller.rebuildCameraTrack();
    // A new follow speed changes all 600 adjacent rows, which join into one run, so a single
    // dataChanged spans rows 0 through 599.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), SixHundredSegments::kCount - 1);
    EXPECT_EQ(recording.model.segments(), recording.controller.timeline().segments);
}

TEST(SegmentListTest, EditsAreRowOperationsAndOnlyUndoAndRedoReset) {
    SixHundredSegments recording;
    recording.controller.open(recording.package);
    SegmentListModel& model = recording.model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    recording.controller.deleteSegment(std::string("seg_10"));
    // Deleting and duplicating show up as row removals and insertions, with no reset.
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model.rowOf("seg_10"), -1);
    // The returned id names the new copy, which is used below to check that undo removes it.
    const std::optional<std::string> copy = recording.controller.duplicateSegment(std::string("seg_20"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.segments(), recording.controller.timeline().segments);
    EXPECT_EQ(resets.count(), 0);

    recording.controller.undo();
    // Undo replaces the whole list with one reset rather than row operations.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowOf(QString::fromStdString(*copy)), -1);
    EXPECT_EQ(model.segments(), recording.controller.timeline().segments);

    recording.controller.closeRecording();
    EXPECT_EQ(model.rowCount(), 0);
    // The reset count stays at 1, so closing empties the model by removing rows, not by a reset.
    EXPECT_EQ(resets.count(), 1) << "closing removes the rows";
}

}  // namespace
}  // namespace tavix
