/*
 * Tests the segment-editing calls of PreviewController against recordings that the fixtures write
 * to disk. Each test builds an Editing, which writes a package, optionally writes edit.json with
 * saved segments, and opens it. The test then calls one editing method and reads back the
 * timeline, undo stack, pending-save flag and camera track. Spans are compared with expectSpans to
 * 1e-9, because the controller computes starts and ends in floating point. Most cases end by
 * undoing and comparing with a copy of the segments taken before the edit, so each edit must leave
 * exactly one undo step.
 */
#include "render/controller/PreviewController.h"
#include "render/support/ControllerFixtures.h"
#include "support/PackageFixture.h"

#include <gtest/gtest.h>

#include <QMetaObject>
#include <QPointF>
#include <QVariantList>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;  // ids as std::string: a bare literal could also be a view's QString
using testing::ControllerRig;
using testing::documentSegment;
using SegmentField = PreviewController::SegmentField;  // the name the controller's method signatures use
using Field = SegmentField;

// Non-finite inputs that every editing call is expected to ignore.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Builds one event object for the events list. Numbers go through std::to_string, which prints six
// decimals, so the times and positions used here are written without loss.
std::string eventAt(const char* type, double t, double x, double y) {
    return "{\"t\":" + std::to_string(t) + ",\"type\":\"" + type + "\",\"x\":" + std::to_string(x) +
           ",\"y\":" + std::to_string(y) + "}";
}

// A recording opened in a controller on hand-moved time. With a duration: the cursor rests at
// (0.25, 0.75) throughout and two mark pairs (2 → 5 s, 7 → 10 s) give the inferred segments. Without
// one: no duration in meta.json and no events. Saved segments go into edit.json; with none, the
// segments are inferred and hasManualEdits is false.
struct Editing {
    // Must stay declared first: members initialize in declaration order, and controller binds to
    // the object that rig owns.
    ControllerRig rig;
    PreviewController& controller = *rig.controller;

    // The duration defaults to 60 s. Passing std::nullopt writes a meta.json without a duration,
    // which the cases use to check the edits that depend on the recording's length.
    explicit Editing(std::optional<std::vector<EditDocument::Segment>> saved, std::optional<double> duration = 60) {
        fs::path package;
        // The events begin and end with a move to the same spot, so the cursor rests at (0.25,
        // 0.75) for the whole recording; new segments take their focus from it.
        if (duration) {
            package =
                testing::writeRecording(rig.root, "p.recording", *duration,
                                        {eventAt("move", 0, 0.25, 0.75), eventAt("zoomIn", 2, 0.3, 0.3),
                                         eventAt("zoomOut", 5, 0.3, 0.3), eventAt("zoomIn", 7, 0.7, 0.6),
                                         eventAt("zoomOut", 10, 0.7, 0.6), eventAt("move", *duration, 0.25, 0.75)});
        } else {
            package = testing::writePackage(rig.root, "p.recording",
                                            R"({"version":1,"captureWidth":320,"captureHeight":180,"fps":60})", "");
            testing::writeScreenMovie(package, 1);
        }
        // An empty but present list is still written, so the timeline opens empty instead of
        // inferring segments from the marks. Only std::nullopt leaves edit.json out.
        if (saved) {
            EditDocument document;
            document.segments = std::move(saved);
            testing::writeEditFile(package, document);
        }
        controller.open(package);
        // Every later check reads the open project, so a failed open is reported here, at
        // construction.
        EXPECT_TRUE(controller.project());
    }

    // Refers to the controller's live timeline. Callers that need the state from before an edit
    // must copy it, as the tests do with before.
    const std::vector<ZoomSegment>& segments() const { return controller.timeline().segments; }
    // Returns the shared pointer itself, so comparing two results shows whether an edit replaced
    // the track, not whether its samples changed.
    std::shared_ptr<const CameraTrack> cameraTrack() const { return controller.renderer()->settings().cameraTrack; }
};

// The expected id and bounds of one timeline segment, in timeline order.
struct Span {
    std::string id;
    double start, end;
};

// The ASSERT on size returns before any indexing, so a count mismatch can't read past either
// vector. The index is streamed into each failure to name the segment that differs.
void expectSpans(const std::vector<ZoomSegment>& segments, const std::vector<Span>& expected) {
    ASSERT_EQ(segments.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(segments[i].id, expected[i].id) << i;
        EXPECT_NEAR(segments[i].start, expected[i].start, 1e-9) << i;
        EXPECT_NEAR(segments[i].end, expected[i].end, 1e-9) << i;
    }
}

// Each case runs one edit and checks its return value (the new id, or std::nullopt when the edit
// is refused or returns nothing) and the resulting spans. An added span starts 1.575 s before the
// time and lasts 4.5 s. It is shifted to start at 0 (1.0 gives 0 to 4.5) and cut at the duration
// (59.5 gives 57.925 to 60). It is also moved back to last at least 1 s (60.8 gives 59 to 60), and
// refused if it overlaps a segment. A duplicate starts 0.1 s after its source ends, keeps its
// length, and is refused past the duration.
TEST(PreviewControllerSegmentsTest, EditsPlaceAndRemoveSegmentsAndOneUndoStepGoesBack) {
    struct Case {
        const char* name;
        std::vector<EditDocument::Segment> saved;
        std::optional<double> duration;
        std::function<std::optional<std::string>(PreviewController&)> edit;
        std::optional<std::string> result;
        std::vector<Span> after;
    };
    // add(t) and duplicate turn a call into a case's edit; duplicate always copies the segment
    // with id "s".
    const auto add = [](double t) { return [t](PreviewController& c) { return c.addSegment(t); }; };
    const auto duplicate = [](PreviewController& c) { return c.duplicateSegment("s"s); };
    const std::vector<Case> cases = {
        {"add at 1.0 in an empty 60 s recording", {}, 60, add(1.0), "user_1000", {{"user_1000", 0, 4.5}}},
        {"add at 59.5: 4.5 s cut at the end", {}, 60, add(59.5), "user_59500", {{"user_59500", 57.925, 60}}},
        {"add at 60.8: at least 1 s long", {}, 60, add(60.8), "user_60800", {{"user_60800", 59.0, 60}}},
        {"add where the span meets a segment", {documentSegment("s", 4, 8)}, 60, add(3.0), std::nullopt, {{"s", 4, 8}}},
        {"add where the span meets a disabled segment",
         {[] {
             // A disabled segment still blocks an added span: 22.0 gives 20.425 to 24.925, which
             // overlaps 20 to 21.
             EditDocument::Segment s = documentSegment("off", 20, 21);
             s.enabled = false;
             return s;
         }()},
         60,
         add(22.0),
         std::nullopt,
         {{"off", 20, 21}}},
        {"add just after a segment",
         {documentSegment("s", 4, 8)},
         60,
         add(9.6),
         "user_9600",
         {{"s", 4, 8}, {"user_9600", 8.025, 12.525}}},
        {"duplicate a 3 s segment ending at 10",
         {documentSegment("s", 7, 10)},
         60,
         duplicate,
         "dup_1700000000000",
         {{"s", 7, 10}, {"dup_1700000000000", 10.1, 13.1}}},
        {"duplicate past the end of a 13 s recording",
         {documentSegment("s", 7, 10)},
         13.0,
         duplicate,
         std::nullopt,
         {{"s", 7, 10}}},
        {"duplicate sorts the copy by start",
         {documentSegment("s", 1, 2), documentSegment("t", 2.05, 2.08), documentSegment("u", 5, 6)},
         60,
         duplicate,
         "dup_1700000000000",
         {{"s", 1, 2}, {"t", 2.05, 2.08}, {"dup_1700000000000", 2.1, 3.1}, {"u", 5, 6}}},
        {"delete an id that two segments share",
         {documentSegment("x", 1, 2), documentSegment("y", 3, 4), documentSegment("x", 5, 6)},
         60,
         [](PreviewController& c) {
             // deleteSegment returns nothing, so this case and the toggle cases yield std::nullopt
             // and are judged by their spans. Deleting "x" removes both segments with that id.
             c.deleteSegment("x"s);
             return std::nullopt;
         },
         std::nullopt,
         {{"y", 3, 4}}},
        {"toggle on a time two segments cover deletes the first",
         {documentSegment("p", 1, 5), documentSegment("q", 3, 8)},
         60,
         [](PreviewController& c) {
             // 4 s lies inside both p (1 to 5) and q (3 to 8); only p, the first in order, is
             // removed.
             c.toggleClickEffect(4);
             return std::nullopt;
         },
         std::nullopt,
         {{"q", 3, 8}}},
        {"toggle on a segment's end deletes it",
         {documentSegment("p", 1, 5)},
         60,
         [](PreviewController& c) {
             // A time equal to a segment's end still counts as inside it.
             c.toggleClickEffect(5);
             return std::nullopt;
         },
         std::nullopt,
         {}},
        {"toggle on a free time adds",
         {documentSegment("p", 1, 5)},
         60,
         [](PreviewController& c) {
             // 30 is clear of p, so the toggle adds the span addSegment would: 30 - 1.575 = 28.425
             // to 32.925.
             c.toggleClickEffect(30);
             return std::nullopt;
         },
         std::nullopt,
         {{"p", 1, 5}, {"user_30000", 28.425, 32.925}}},
        {"no duration: a duplicate is refused",
         {documentSegment("s", 0, 2)},
         std::nullopt,
         duplicate,
         std::nullopt,
         {{"s", 0, 2}}},
        {"no duration: an added segment has no length", {}, std::nullopt, add(1.0), "user_1000", {{"user_1000", 0, 0}}},
    };
    // A fresh Editing per case keeps each case's undo stack and files apart from the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editing editing(c.saved, c.duration);
        PreviewController& controller = editing.controller;
        // Copied, since segments() refers to the live timeline that the edit changes.
        const std::vector<ZoomSegment> before = editing.segments();

        EXPECT_EQ(c.edit(controller), c.result);
        expectSpans(editing.segments(), c.after);
        // With no duration, the camera track is expected to hold no samples, even after an edit.
        if (!c.duration) {
            EXPECT_TRUE(editing.cameraTrack()->samples.empty());
        }

        // Every case, refused edits included, is expected to leave exactly one undo step, and
        // undoing it must restore the copied segments.
        ASSERT_EQ(controller.undoStack().size(), 1u);
        controller.undo();
        EXPECT_EQ(editing.segments(), before);
    }
}

// For each editing call, the table lists which kind of undo step it takes and whether it sets
// hasManualEdits. It also lists whether the call schedules an autosave and whether it replaces the
// camera track. Immediate calls always push a step, coalesced calls push one only when the
// previous snapshot is old enough, and the rest push none. Each row runs once per elapsed time on
// a fresh recording with inferred segments. The read-only calls are listed with every flag false.
TEST(PreviewControllerSegmentsTest, EveryEditTakesItsUndoStepManualMarkAutosaveAndRebuildAsListed) {
    enum class Snapshot { none, immediate, coalesced };
    struct Row {
        const char* operation;
        std::function<void(PreviewController&, const std::string& first)> run;
        Snapshot snapshot;
        bool manualEdits;
        bool autosave;
        bool rebuilt;
    };
    using C = PreviewController;
    // An id no segment has, used to see which calls still act when their target is missing.
    const std::string unknown = "missing";
    const std::vector<Row> rows = {
        {"addSegment", [](C& c, auto&) { c.addSegment(30); }, Snapshot::immediate, true, true, true},
        {"deleteSegment", [](C& c, auto& id) { c.deleteSegment(id); }, Snapshot::immediate, true, true, true},
        {"deleteSegment, unknown id", [&](C& c, auto&) { c.deleteSegment(unknown); }, Snapshot::immediate, true, true,
         true},
        {"duplicateSegment", [](C& c, auto& id) { c.duplicateSegment(id); }, Snapshot::immediate, false, true, true},
        {"duplicateSegment, unknown id", [&](C& c, auto&) { c.duplicateSegment(unknown); }, Snapshot::none, false,
         false, false},
        {"setSegmentRange", [](C& c, auto& id) { c.setSegmentRange(id, 1, 5); }, Snapshot::coalesced, true, true,
         false},
        {"setSegmentRange, unknown id", [&](C& c, auto&) { c.setSegmentRange(unknown, 1, 5); }, Snapshot::none, false,
         true, false},
        {"updateSegment", [](C& c, auto& id) { c.updateSegment(id, Field::level, 3); }, Snapshot::coalesced, true,
         false, false},
        {"updateSegment, unknown id", [&](C& c, auto&) { c.updateSegment(unknown, Field::level, 3); }, Snapshot::none,
         false, false, false},
        {"setSegmentFollowCursor", [](C& c, auto& id) { c.setSegmentFollowCursor(id, false); }, Snapshot::coalesced,
         true, false, false},
        {"setSegmentFocus",
         [](C& c, auto& id) {
             c.setSegmentFocus(id, {0.1f, 0.9f});
         },
         Snapshot::coalesced, true, false, false},
        {"toggleSegmentEnabled", [](C& c, auto& id) { c.toggleSegmentEnabled(id); }, Snapshot::coalesced, true, false,
         false},
        {"updateSegment_roundtripEdit", [](C& c, auto& id) { c.updateSegment_roundtripEdit(id); }, Snapshot::coalesced,
         true, false, false},
        {"toggleClickEffect on a segment", [](C& c, auto&) { c.toggleClickEffect(3); }, Snapshot::immediate, true, true,
         true},
        {"toggleClickEffect on a free time", [](C& c, auto&) { c.toggleClickEffect(30); }, Snapshot::immediate, true,
         true, true},
        {"manualSegmentCount", [](C& c, auto&) { (void)c.manualSegmentCount(); }, Snapshot::none, false, false, false},
        {"segmentWithID", [](C& c, auto& id) { (void)c.segmentWithID(id); }, Snapshot::none, false, false, false},
    };
    for (const Row& row : rows) {
        // An earlier snapshot 0.2 s before the edit tells an immediate step from a coalesced one; 1 s
        // before, from none.
        for (const double sinceLastSnapshot : {0.2, 1.0}) {
            SCOPED_TRACE(std::string(row.operation) + ", " + std::to_string(sinceLastSnapshot) + " s");
            Editing editing(std::nullopt);  // inferred segments: man_2000 (1.85 ... 5.55) and man_7000
            PreviewController& controller = editing.controller;
            ASSERT_EQ(editing.segments().size(), 2u);
            ASSERT_FALSE(controller.hasManualEdits());
            // The baseline snapshot at time 0 is the one a coalesced edit may join. It is also why
            // the step count below subtracts one.
            controller.recordUndoSnapshot(0);
            editing.rig.timing.advance(sinceLastSnapshot);
            // Opening must not schedule a save, or the autosave column could not be told apart.
            ASSERT_FALSE(controller.hasPendingSave());
            // Kept for a pointer comparison after the edit: a different pointer means the track
            // was rebuilt.
            const auto track = editing.cameraTrack();

            // Every row receives the first inferred segment's id, whether or not it uses it.
            row.run(controller, editing.segments().front().id);

            const size_t steps = controller.undoStack().size() - 1;
            // The bool converts to 0 or 1. A coalesced call adds a step only at 1.0 s; at 0.2 s it
            // joins the baseline snapshot.
            const size_t expectedSteps =
                row.snapshot == Snapshot::immediate || (row.snapshot == Snapshot::coalesced && sinceLastSnapshot > 0.5);
            EXPECT_EQ(steps, expectedSteps);
            EXPECT_EQ(controller.hasManualEdits(), row.manualEdits);
            EXPECT_EQ(controller.hasPendingSave(), row.autosave);
            EXPECT_EQ(editing.cameraTrack() != track, row.rebuilt);
        }
    }
}

// An added segment takes its focus from the resting cursor and the defaults listed below. For
// 12.3456 s the id is user_12345, from the truncated milliseconds, and the start is 12.3456 -
// 1.575. A duplicate keeps the source's level, enabled and followCursor. It drops the source
// click, waypoints and explicit reset, and is marked manual.
TEST(PreviewControllerSegmentsTest, ANewSegmentIsHandMadeAimedAtTheCursorAndDuplicatesAreHandMadeCopies) {
    // An empty saved list, so the timeline starts empty and no segment is inferred.
    Editing editing(std::vector<EditDocument::Segment>{});
    PreviewController& controller = editing.controller;
    ASSERT_EQ(controller.addSegment(12.3456), "user_12345");
    ZoomSegment expected;
    expected.id = "user_12345";
    expected.start = 12.3456 - 1.575;
    expected.end = expected.start + 4.5;
    expected.enabled = true;
    expected.sourceClickTime = std::nullopt;
    expected.level = 2.0;
    expected.focus = {0.25f, 0.75f};
    expected.followCursor = true;
    expected.deadzone = 0.67;
    expected.followSpeed = 0.3;
    expected.isManual = true;
    expected.endsWithExplicitReset = false;
    expected.easeIn = 0.45;
    expected.easeOut = 0.55;
    expected.holdMin = 0.8;
    expected.motionBlur = 0.35;
    expected.waypoints = {};
    expected.panDuration = 0.55;
    // The whole segment is compared, so every default listed above must match.
    EXPECT_EQ(controller.segmentWithID(std::string("user_12345")), expected);
    EXPECT_EQ(controller.manualSegmentCount(), 1);

    // A marked segment with a source click, waypoints, an explicit reset, off and not following.
    ZoomSegment source = expected;
    source.id = "man";
    source.start = 1;
    source.end = 3;
    source.sourceClickTime = 1.2;
    source.waypoints = {{2, {0.4f, 0.4f}}};
    source.endsWithExplicitReset = true;
    source.enabled = false;
    source.followCursor = false;
    source.isManual = false;
    source.level = 3.1;
    Editing withSource(std::vector{EditDocument::makeSegmentDoc(source)});
    // Fixes the wall clock so that the duplicate's id is dup_ followed by 1234.
    withSource.rig.wallClockMs = 1234;
    ASSERT_EQ(withSource.controller.duplicateSegment("man"s), "dup_1234");
    ZoomSegment copy = source;
    copy.id = "dup_1234";
    // The source's end 3 plus the 0.1 s gap; 5.1 keeps the source's 2 s length.
    copy.start = 3.1;
    copy.end = 5.1;
    copy.sourceClickTime = std::nullopt;
    copy.waypoints = {};
    copy.isManual = true;
    copy.endsWithExplicitReset = false;
    const std::optional<ZoomSegment> made = withSource.controller.segmentWithID(std::string("dup_1234"));
    ASSERT_TRUE(made);
    EXPECT_NEAR(made->start, 3.1, 1e-9);
    EXPECT_NEAR(made->end, 5.1, 1e-9);
    // The computed bounds may differ from 3.1 and 5.1 in the last bit. After the near checks they
    // are copied over, so the exact comparison tests only the other fields.
    copy.start = made->start;
    copy.end = made->end;
    EXPECT_EQ(*made, copy);
    // The source is not manual and the copy is, so the count is 1.
    EXPECT_EQ(withSource.controller.manualSegmentCount(), 1);
}

// Twenty coalesced range changes, each 0.1 s after the previous one, fold into a single step. The
// final span is 4 + 0.1 * 20 = 6 to 8 + 0.1 * 20 = 10.
TEST(PreviewControllerSegmentsTest, ADragOfManyRangeStepsIsOneUndoStep) {
    Editing editing(std::vector{documentSegment("s", 4, 8)});
    PreviewController& controller = editing.controller;
    for (int step = 1; step <= 20; ++step) {
        controller.setSegmentRange("s"s, 4 + 0.1 * step, 8 + 0.1 * step);
        editing.rig.timing.advance(0.1);
    }
    expectSpans(editing.segments(), {{"s", 6, 10}});
    EXPECT_EQ(controller.undoStack().size(), 1u);
    controller.undo();
    expectSpans(editing.segments(), {{"s", 4, 8}});

    // Stored as given: reversed and outside the recording.
    controller.setSegmentRange("s"s, 70, -2);
    // No clamping and no reordering: start 70 and end -2 are kept as passed.
    expectSpans(editing.segments(), {{"s", 70, -2}});
}

// A clashing id gets -2 appended. The second add at 1.0 fits only after the first segment has been
// moved to 20. Two duplicates within the same millisecond of the fixed wall clock clash as well.
// Deleting removes every segment with the id, so unique ids leave the other copy intact.
TEST(PreviewControllerSegmentsTest, IdsStayUniqueSoThatDeletingOneKeepsTheOther) {
    Editing editing(std::vector<EditDocument::Segment>{});
    PreviewController& controller = editing.controller;
    ASSERT_EQ(controller.addSegment(1.0), "user_1000");
    controller.setSegmentRange("user_1000"s, 20, 24.5);
    ASSERT_EQ(controller.addSegment(1.0), "user_1000-2");

    // Two duplicates within one millisecond.
    EXPECT_EQ(controller.duplicateSegment("user_1000"s), "dup_1700000000000");
    EXPECT_EQ(controller.duplicateSegment("user_1000-2"s), "dup_1700000000000-2");

    controller.deleteSegment("user_1000"s);
    controller.deleteSegment("dup_1700000000000"s);
    // The survivors, by start: the second add at 0 to 4.5, and its copy at 4.5 + 0.1 = 4.6 to 9.1.
    expectSpans(editing.segments(), {{"user_1000-2", 0, 4.5}, {"dup_1700000000000-2", 4.6, 9.1}});
}

// Each call passes NaN, an infinity, or a focus too large for float. The test expects the
// segments, undo history, pending save and manual flag all untouched, so the value is rejected
// before any snapshot or save.
TEST(PreviewControllerSegmentsTest, AValueThatIsNotFiniteChangesNothing) {
    using C = PreviewController;
    const std::vector<std::pair<const char*, std::function<void(C&)>>> calls = {
        {"range start NaN", [](C& c) { c.setSegmentRange("s"s, kNaN, 5); }},
        {"range end infinite", [](C& c) { c.setSegmentRange("s"s, 1, kInf); }},
        {"field value NaN", [](C& c) { c.updateSegment("s"s, Field::level, kNaN); }},
        {"field value infinite", [](C& c) { c.updateSegment("s"s, Field::easeIn, -kInf); }},
        {"focus x infinite",
         [](C& c) {
             c.setSegmentFocus("s"s, {std::numeric_limits<float>::infinity(), 0.5f});
         }},
        {"focus y NaN from the view", [](C& c) { c.setSegmentFocus(QString("s"), QPointF(0.5, kNaN)); }},
        {"focus beyond single precision", [](C& c) { c.setSegmentFocus(QString("s"), QPointF(1e300, 0.5)); }},
        {"add at NaN", [](C& c) { c.addSegment(kNaN); }},
        {"toggle at infinity", [](C& c) { c.toggleClickEffect(kInf); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        Editing editing(std::vector{documentSegment("s", 4, 8)});
        const std::vector<ZoomSegment> before = editing.segments();
        const bool manualBefore = editing.controller.hasManualEdits();
        call(editing.controller);
        EXPECT_EQ(editing.segments(), before);
        EXPECT_FALSE(editing.controller.canUndo());
        EXPECT_FALSE(editing.controller.hasPendingSave());
        EXPECT_EQ(editing.controller.hasManualEdits(), manualBefore);
    }
}

// Pointer-to-member pairs let one loop cover every double field. Two segments share id "s", and
// only the first may change.
TEST(PreviewControllerSegmentsTest, UpdateSegmentWritesTheSelectedFieldOfTheFirstSegmentWithTheId) {
    const std::vector<std::pair<Field, double ZoomSegment::*>> fields = {
        {Field::level, &ZoomSegment::level},
        {Field::deadzone, &ZoomSegment::deadzone},
        {Field::easeIn, &ZoomSegment::easeIn},
        {Field::easeOut, &ZoomSegment::easeOut},
        {Field::holdMin, &ZoomSegment::holdMin},
        {Field::motionBlur, &ZoomSegment::motionBlur},
        {Field::panDuration, &ZoomSegment::panDuration},
    };
    for (const auto& [field, member] : fields) {
        Editing editing(std::vector{documentSegment("s", 1, 2), documentSegment("s", 3, 4)});
        ZoomSegment expected = editing.segments()[0];
        const ZoomSegment second = editing.segments()[1];
        expected.*member = 1.2345;
        editing.controller.updateSegment(QString("s"), field, 1.2345);  // as a view calls it
        EXPECT_EQ(editing.segments()[0], expected) << int(field);
        EXPECT_EQ(editing.segments()[1], second) << int(field);
    }
}

// The QString and QVariant overloads used by views. Refusals come back as empty text and a missing
// segment as an empty map. A found segment comes back as a map keyed by field name, with the focus
// as a QPointF and sourceClickTime left out when unset.
TEST(PreviewControllerSegmentsTest, ViewsGetIdsAsTextAndSegmentsAsMaps) {
    Editing editing(std::vector{documentSegment("s", 4, 8)});
    PreviewController& controller = editing.controller;
    EXPECT_EQ(controller.addSegmentAt(5), "");  // no room
    // 20 gives 18.425 to 22.925, clear of 4 to 8.
    EXPECT_EQ(controller.addSegmentAt(20), "user_20000");
    EXPECT_EQ(controller.duplicateSegment(QString("missing")), "");
    controller.setSegmentFocus(QString("s"), QPointF(0.125, 0.875));

    EXPECT_TRUE(controller.segmentWithID(QString("missing")).isEmpty());
    // With no id at all, the result converts to false.
    EXPECT_FALSE(controller.segmentWithID(std::nullopt));
    const QVariantMap map = controller.segmentWithID(QString("s"));
    EXPECT_EQ(map.value("id").toString(), "s");
    EXPECT_EQ(map.value("start").toDouble(), 4);
    EXPECT_EQ(map.value("end").toDouble(), 8);
    EXPECT_EQ(map.value("level").toDouble(), 2);
    EXPECT_EQ(map.value("focus").toPointF(), QPointF(0.125, 0.875));
    EXPECT_TRUE(map.value("isManual").toBool());
    EXPECT_FALSE(map.contains("sourceClickTime"));
    EXPECT_TRUE(map.value("waypoints").toList().isEmpty());

    // By name, as QML calls them.
    EXPECT_EQ(controller.property("manualSegmentCount").toInt(), 2);
    // invokeMethod finds the method by name through Qt's meta-object system and returns false
    // unless it is invokable with these argument types, so SegmentField must work as a meta-type
    // argument.
    ASSERT_TRUE(QMetaObject::invokeMethod(&controller, "updateSegment", Q_ARG(QString, "s"),
                                          Q_ARG(SegmentField, Field::easeOut), Q_ARG(double, 1.25)));
    EXPECT_EQ(controller.segmentWithID("s"s)->easeOut, 1.25);
}

}  // namespace
}  // namespace tavix
