// The segments of an edit document on a recording its picture does not wholly cover (a movie cut short, a
// meta.json that claims more than its movie holds): the editor is given those on the recording, their times
// held to it, and what it writes back holds the rest as they were read.
#include "model/document/SegmentsOffRecording.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace tavix {
namespace {

using Segment = EditDocument::Segment;

Segment segment(const std::string& id, double start, double end) {
    Segment s;
    s.id = id;
    s.start = start;
    s.end = end;
    return s;
}

RecordingSpan spanOf(double length) {
    RecordingSpan span;
    span.end = length;
    return span;
}

constexpr double kNone = std::numeric_limits<double>::infinity();  // no length known

TEST(SegmentsOffRecordingTest, SegmentsOnTheRecordingAreShownHeldToItAndTheOthersAreNot) {
    struct Case {
        double start, end;
        double length;
        bool shown;
        double shownStart, shownEnd;
    };
    const Case cases[] = {
        {0.25, 2.75, 3, true, 0.25, 2.75},       // within: as written
        {1.5, 12, 10, true, 1.5, 10},            // past the end: to the end
        {-0.5, 2.5, 3, true, 0, 2.5},            // before the start: from the start
        {-1e308, 1e308, 3, true, 0, 3},          // around it: all of it
        {2, 1, 3, true, 2, 1},                   // the order is the file's
        {0, 0, 3, true, 0, 0},                   // of no length at the start
        {12, 14, 10, false, 0, 0},               // after the end of a movie cut short
        {10, 10, 10, false, 0, 0},               // at the very end: nothing of it plays
        {14, 12, 10, false, 0, 0},               // after the end, either way round
        {1e308, 1e308, 3, false, 0, 0},          // far after it
        {-3, -1, 10, false, 0, 0},               // before the first picture
        {-2, 0, 10, false, 0, 0},                // ending where the recording begins
        {-1e308, 1e308, kNone, true, 0, 1e308},  // no length known: only the start bounds it
        {12, 14, kNone, true, 12, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end) + " on " + std::to_string(c.length));
        const Segment read = segment("s", c.start, c.end);
        const SegmentsOffRecording::Placed placed = SegmentsOffRecording::place({read}, spanOf(c.length));
        EXPECT_EQ(SegmentsOffRecording::isOff(read, spanOf(c.length)), !c.shown);
        ASSERT_EQ(placed.shown.size(), c.shown ? 1u : 0u);
        EXPECT_EQ(placed.kept.offCount(), c.shown ? 0u : 1u);
        if (c.shown) {
            EXPECT_EQ(placed.shown[0].start, c.shownStart);
            EXPECT_EQ(placed.shown[0].end, c.shownEnd);
        }
        EXPECT_EQ(placed.kept.putBack(placed.shown), std::vector{read}) << "unedited, it goes back as it was read";
    }
}

// What the editor writes after editing what it shows: the segments it did not show stay where they were in the
// list, and a time it held goes back as read unless the edit moved it.
TEST(SegmentsOffRecordingTest, EditsOfWhatIsShownLeaveTheRestAsItWasRead) {
    // The 25 s recording's segments on the 10 s its movie kept, with one across the end and one before the start.
    const std::vector<Segment> read{segment("early", -2, -1), segment("a", 3, 5), segment("across", 8.5, 11.5),
                                    segment("b", 12, 14), segment("c", 18, 20)};
    const SegmentsOffRecording::Placed placed = SegmentsOffRecording::place(read, spanOf(10));
    ASSERT_EQ(placed.shown, (std::vector{segment("a", 3, 5), segment("across", 8.5, 10)}));
    EXPECT_TRUE(placed.kept.holdsId("b"));
    EXPECT_TRUE(placed.kept.holdsId("early"));
    EXPECT_FALSE(placed.kept.holdsId("a"));
    EXPECT_FALSE(placed.kept.holdsId("across")) << "shown: the timeline has its id";

    struct Case {
        const char* name;
        std::vector<Segment> edited;  // what the editor has after the edit
        std::vector<Segment> written;
    };
    Segment louder = segment("across", 8.5, 10);
    louder.level = 3;
    Segment louderWritten = segment("across", 8.5, 11.5);
    louderWritten.level = 3;
    const Case cases[] = {
        {"a field of the segment across the end",
         {segment("a", 3, 5), louder},
         {segment("early", -2, -1), segment("a", 3, 5), louderWritten, segment("b", 12, 14), segment("c", 18, 20)}},
        {"its start trimmed: the end it was held at stays as read",
         {segment("a", 3, 5), segment("across", 9, 10)},
         {segment("early", -2, -1), segment("a", 3, 5), segment("across", 9, 11.5), segment("b", 12, 14),
          segment("c", 18, 20)}},
        {"its end trimmed",
         {segment("a", 3, 5), segment("across", 8.5, 9.5)},
         {segment("early", -2, -1), segment("a", 3, 5), segment("across", 8.5, 9.5), segment("b", 12, 14),
          segment("c", 18, 20)}},
        {"the segment before it deleted",
         {segment("across", 8.5, 10)},
         {segment("early", -2, -1), segment("across", 8.5, 11.5), segment("b", 12, 14), segment("c", 18, 20)}},
        {"everything shown deleted", {}, {segment("early", -2, -1), segment("b", 12, 14), segment("c", 18, 20)}},
        {"a segment added at the start",
         {segment("new", 0.5, 2), segment("a", 3, 5), segment("across", 8.5, 10)},
         {segment("early", -2, -1), segment("new", 0.5, 2), segment("a", 3, 5), segment("across", 8.5, 11.5),
          segment("b", 12, 14), segment("c", 18, 20)}},
        {"inferred again: other segments with other ids",
         {segment("auto_0_1000", 0.65, 2.5)},
         {segment("early", -2, -1), segment("auto_0_1000", 0.65, 2.5), segment("b", 12, 14), segment("c", 18, 20)}},
    };
    for (const Case& c : cases) EXPECT_EQ(placed.kept.putBack(c.edited), c.written) << c.name;
}

// Two segments of one id (a hand-made file) each get their own times back.
TEST(SegmentsOffRecordingTest, SegmentsOfOneIdEachGetTheirOwnTimesBack) {
    const std::vector<Segment> read{segment("x", -1, 2), segment("x", 9, 12)};
    const SegmentsOffRecording::Placed placed = SegmentsOffRecording::place(read, spanOf(10));
    ASSERT_EQ(placed.shown, (std::vector{segment("x", 0, 2), segment("x", 9, 10)}));
    EXPECT_EQ(placed.kept.putBack(placed.shown), read);
}

// A hand-made list out of time order: a segment off the recording between shown ones goes back after the one it
// followed, else before the one it preceded, else after the last shown that starts before it.
TEST(SegmentsOffRecordingTest, ASegmentBetweenShownOnesGoesBackBesideItsNeighbours) {
    const Segment a = segment("a", 1, 2), b = segment("b", 12, 14), c = segment("c", 3, 4), d = segment("d", 15, 16),
                  e = segment("e", 5, 6);
    const SegmentsOffRecording kept = SegmentsOffRecording::place({a, b, c, d}, spanOf(10)).kept;
    EXPECT_EQ(kept.putBack({a, c}), (std::vector{a, b, c, d}));
    EXPECT_EQ(kept.putBack({c}), (std::vector{b, c, d})) << "the one it followed deleted";
    EXPECT_EQ(kept.putBack({c, a}), (std::vector{c, a, b, d})) << "reordered";
    EXPECT_EQ(kept.putBack({e}), (std::vector{e, b, d})) << "both neighbours gone";
}

}  // namespace
}  // namespace tavix
