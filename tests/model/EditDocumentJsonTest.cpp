/*
 * Checks that decode reads JSON text into an EditDocument, leniently inside the segment list and
 * strictly everywhere else. Bad segment and waypoint entries are dropped and logged while the rest
 * keep their order, and a wrong type outside the list throws json::DecodeError. Every control
 * number is clamped to its range as it is read, but segment start and end are kept exactly as
 * written. encode gives sorted-key text ending in a newline that decodes back equal, and it fails
 * rather than write a non-finite number. segmentIds and richDocument supply the inputs these
 * checks compare.
 */
#include "model/document/EditDocument.h"
#include "base/json/JsonRead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace tavix {
namespace {

// Collects segment ids in list order. It uses value(), so it throws std::bad_optional_access on a
// document with no segment list and is only called where a list is expected.
std::vector<std::string> segmentIds(const EditDocument& document) {
    std::vector<std::string> ids;
    for (const auto& segment : document.segments.value()) ids.push_back(segment.id);
    return ids;
}

TEST(EditDocumentJsonTest, MissingAndNullKeysGiveDefaultsAndNoSegmentList) {
    // An empty object equals a default document, and a missing segments key means no list at all
    // rather than an empty one.
    EXPECT_EQ(EditDocument::decode("{}"), EditDocument{});
    EXPECT_FALSE(EditDocument::decode("{}").segments.has_value());

    // A null key is treated like a missing one, and an empty ripple object gives the ripple
    // defaults. The unknown key is ignored, while version and the strings are taken as they stand.
    const EditDocument document = EditDocument::decode(R"({
        "followSpeed": null, "segments": null, "ripple": {}, "cursor": null, "frame": {"colorA": null},
        "version": 7, "sensitivity": "极速", "pip": {"shape": "方形"}, "unknown": [1, 2]})");
    EXPECT_EQ(document.followSpeed, 0.3);
    EXPECT_FALSE(document.segments.has_value());
    EXPECT_EQ(document.ripple, EditDocument::RippleDoc{});
    EXPECT_EQ(document.frame, EditDocument::FrameDoc{});
    EXPECT_EQ(document.version, 7);
    EXPECT_EQ(document.sensitivity, "极速");  // kept as read, even when no sensitivity has that name
    EXPECT_EQ(document.pip.shape, "方形");
}

TEST(EditDocumentJsonTest, AnEmptySegmentArrayIsAListUnlikeAMissingOne) {
    const EditDocument empty = EditDocument::decode(R"({"segments": []})");
    ASSERT_TRUE(empty.segments.has_value());
    EXPECT_TRUE(empty.segments->empty());
    // The only difference from a default document is the present but empty list, and that is
    // enough to make them unequal.
    EXPECT_NE(empty, EditDocument{});
}

TEST(EditDocumentJsonTest, BadSegmentsAndWaypointsAreLeftOutAndTheRestKeepTheirOrder) {
    const EditDocument document = EditDocument::decode(R"({"segments": [
        {"id": "a", "start": 1, "end": 2},
        null,
        5,
        {"id": "lacks end", "start": 1},
        {"id": "null end", "start": 1, "end": null},
        {"id": "text level", "start": 1, "end": 2, "level": "2"},
        {"id": 7, "start": 1, "end": 2},
        {"start": 1.2345, "end": 2},
        {"id": "waypoints not a list", "start": 1, "end": 2, "waypoints": {}},
        {"id": "b", "start": 3, "end": 4, "sourceClickTime": null, "waypoints": [
            {"t": 3.1, "x": 0.1, "y": 0.2}, {"t": 3.2, "x": 0.1}, null, [1, 2, 3],
            {"t": "3.3", "x": 0, "y": 0}, {"t": 3.4, "x": 0.3, "y": 0.4, "z": 1}]},
        {"start": 1e300, "end": 2},
        {"start": -0.0015, "end": 1, "sourceClickTime": 0.25}
    ]})");
    // Traced entries: "a" is kept. null and 5 are not objects; "lacks end" and "null end" lack a
    // number end; "text level" has a string level; the id 7 is not a string; "waypoints not a
    // list" has an object for waypoints. All of these are dropped. The entry without an id is
    // named from its start in thousandths, 1.2345 giving seg_1234. The id-less 1e300 start is
    // dropped. -0.0015 gives seg_-1.
    EXPECT_EQ(segmentIds(document), (std::vector<std::string>{"a", "seg_1234", "b", "seg_-1"}));
    const auto& b = (*document.segments)[2];
    EXPECT_FALSE(b.sourceClickTime.has_value());
    // Only complete waypoints stay. {3.2, 0.1} lacks y, null and the array are not objects, and
    // "3.3" is a string, so all of these are dropped. The extra key z on the last waypoint is
    // ignored.
    EXPECT_EQ(b.waypoints, (std::vector<EditDocument::Segment::Waypoint>{{3.1, 0.1, 0.2}, {3.4, 0.3, 0.4}}));
    EXPECT_EQ((*document.segments)[3].sourceClickTime, 0.25);
}

TEST(EditDocumentJsonTest, EveryEntryLeftOutIsLoggedWithItsReason) {
    ::testing::internal::CaptureStderr();
    const EditDocument document = EditDocument::decode(R"({"segments": [
        {"id": "a", "start": 1, "end": 2, "waypoints": [{"t": 1.5, "x": 0.1, "y": 0.2}, {"t": 1.6, "x": 0.1}]},
        {"id": "lacks end", "start": 1}
    ]})");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(segmentIds(document), (std::vector<std::string>{"a"}));
    // The entry number is its index within its own array: waypoint 1 is the one lacking y, and
    // segment 1 is "lacks end".
    EXPECT_NE(log.find("[project] error: edit document: waypoints entry 1 left out: "), std::string::npos) << log;
    EXPECT_NE(log.find("[project] error: edit document: segments entry 1 left out: "), std::string::npos) << log;
}

TEST(EditDocumentJsonTest, AWrongTypeOutsideTheSegmentListFailsTheWholeDocument) {
    const char* const texts[] = {
        "not json",
        "[]",
        R"({"followSpeed": "0.3"})",
        R"({"version": 1.5})",
        R"({"useAutoDetection": 1})",
        R"({"segments": {}})",
        R"({"ripple": []})",
        R"({"ripple": {"color": [1, "0", 0, 1]}})",
        R"({"ripple": {"color": [1, null, 0, 1]}})",
        R"({"frame": {"colorA": "red"}})",
        R"({"cursor": {"style": 3}})",
        R"({"camera3D": {"enabled": "yes"}})",
    };
    // Cases in order: text that is not JSON, a top level that is not an object, a string where a
    // number belongs, a fraction for the integer version, a number for a bool, an object for the
    // segment list, an array for a record, a string or null colour component, and wrong types in
    // nested records. Unlike a bad segment entry, each of these fails the whole document.
    for (const char* text : texts) EXPECT_THROW(EditDocument::decode(text), json::DecodeError) << text;
}

// Sets values away from the defaults in every section. It has a manual segment with a click time
// and waypoints, and a disabled segment with neither. 0.1 + 0.2 is 0.30000000000000004, so the
// round trip must keep all digits. focusX holds a value that a float can represent exactly. colorB
// is an empty vector.
EditDocument richDocument() {
    EditDocument document;
    EditDocument::Segment manual;
    manual.id = "seg_1500";
    manual.start = 1.5;
    manual.end = 4.25;
    manual.sourceClickTime = 1.75;
    manual.focusX = double(0.3f);
    manual.isManual = true;
    manual.waypoints = {{2.0, 0.25, 0.75}, {3.0, 0.5, 0.125}};
    EditDocument::Segment inferred;
    inferred.id = "自动";
    inferred.start = 6;
    inferred.end = 7.1;
    inferred.enabled = false;
    document.segments = std::vector{manual, inferred};
    document.version = 2;
    document.sensitivity = "密集";
    document.useAutoDetection = false;
    document.ripple.style = 1;
    document.ripple.color = {0.1, 0.2, 0.3};
    document.cursor.style = "准星";
    document.camera3D.enabled = true;
    document.camera3D.roll = -3.5;
    document.transitionEase = "轻弹";
    document.pip.centerX = 0.155;
    document.frame.background = "纯色";
    document.frame.colorB = {};
    document.motionBlurStrength = 0.1 + 0.2;
    document.micVolume = 0;
    return document;
}

// Every number a control sets is held, as it is read, to the range that control allows; positions and
// colours to the picture, the lens angles to the camera's. A damaged or hand-made file's 1e308 (or -1e308)
// would otherwise draw no picture, label a segment with a 309-digit zoom, refuse the export, or turn infinite
// in single precision, and be saved back by every later save.
TEST(EditDocumentJsonTest, EveryNumberBeyondItsControlIsHeldToItsRangeAsItIsRead) {
    using Document = EditDocument;
    using Segment = EditDocument::Segment;
    // One clamped control: where its key lives in the file, how to read it back from the decoded
    // document, and the bounds it must land on.
    struct Field {
        const char* path;  // "ripple.size": the key in its record; "segment.level": in the one segment
        std::function<double(const Document&)> value;
        double lowest, highest;
    };
    // Builds a reader for a Segment member of the first segment. The file built below always has
    // exactly one segment.
    const auto in = [](double Segment::*field) {
        return [field](const Document& d) { return d.segments.value().at(0).*field; };
    };
    const std::vector<Field> fields{
        {"followSpeed", [](const Document& d) { return d.followSpeed; }, 0.05, 2},
        {"motionBlurStrength", [](const Document& d) { return d.motionBlurStrength; }, 0, 2},
        {"systemVolume", [](const Document& d) { return d.systemVolume; }, 0, 2},
        {"micVolume", [](const Document& d) { return d.micVolume; }, 0, 2},
        {"ripple.size", [](const Document& d) { return d.ripple.size; }, 0.01, 0.045},
        {"ripple.duration", [](const Document& d) { return d.ripple.duration; }, 0.15, 0.6},
        {"ripple.opacity", [](const Document& d) { return d.ripple.opacity; }, 0.3, 1},
        {"cursor.scale", [](const Document& d) { return d.cursor.scale; }, 1, 3},
        {"cursor.smoothing", [](const Document& d) { return d.cursor.smoothing; }, 0, 1},
        {"cursor.smoothingWindow", [](const Document& d) { return d.cursor.smoothingWindow; }, 0.04, 0.3},
        {"cursor.clickShrink", [](const Document& d) { return d.cursor.clickShrink; }, 0, 0.3},
        {"camera3D.fov", [](const Document& d) { return d.camera3D.fov; }, 12, 70},
        {"camera3D.yaw", [](const Document& d) { return d.camera3D.yaw; }, -45, 45},
        {"camera3D.pitch", [](const Document& d) { return d.camera3D.pitch; }, -35, 35},
        {"camera3D.roll", [](const Document& d) { return d.camera3D.roll; }, -15, 15},
        {"pip.size", [](const Document& d) { return d.pip.size; }, 0.1, 0.45},
        {"pip.centerX", [](const Document& d) { return d.pip.centerX; }, 0, 1},
        {"pip.centerY", [](const Document& d) { return d.pip.centerY; }, 0, 1},
        {"pip.cornerRadius", [](const Document& d) { return d.pip.cornerRadius; }, 0, 0.5},
        {"pip.border", [](const Document& d) { return d.pip.border; }, 0, 0.05},
        {"pip.shadow", [](const Document& d) { return d.pip.shadow; }, 0, 1},
        {"frame.padding", [](const Document& d) { return d.frame.padding; }, 0, 0.2},
        {"frame.cornerRadius", [](const Document& d) { return d.frame.cornerRadius; }, 0, 0.05},
        {"frame.shadow", [](const Document& d) { return d.frame.shadow; }, 0, 1},
        {"segment.level", in(&Segment::level), 1.2, 4},
        {"segment.focusX", in(&Segment::focusX), 0, 1},
        {"segment.focusY", in(&Segment::focusY), 0, 1},
        {"segment.deadzone", in(&Segment::deadzone), 0.3, 0.92},
        {"segment.followSpeed", in(&Segment::followSpeed), 0.05, 2},
        {"segment.easeIn", in(&Segment::easeIn), 0.15, 1.5},
        {"segment.easeOut", in(&Segment::easeOut), 0.15, 1.5},
        {"segment.holdMin", in(&Segment::holdMin), 0, 10},
        {"segment.motionBlur", in(&Segment::motionBlur), 0, 1},
        {"segment.panDuration", in(&Segment::panDuration), 0, 10},
    };
    // Each pass puts the same huge value into every field at once, so one decode checks all the
    // upper bounds and then all the lower bounds.
    for (const double beyond : {1e308, -1e308}) {
        // A segment with only start and end, which is enough to be kept. Its id is then derived
        // from start 1.
        json::Json file = {{"segments", json::Json::array({{{"start", 1}, {"end", 2}}})}};
        for (const Field& field : fields) {
            const std::string path = field.path;
            const size_t dot = path.find('.');
            // A path without a dot is a top-level key. A "segment." path goes into the one
            // segment. Any other path names a record and a key inside it.
            if (dot == std::string::npos)
                file[path] = beyond;
            else if (path.starts_with("segment."))
                file["segments"][0][path.substr(dot + 1)] = beyond;
            else
                file[path.substr(0, dot)][path.substr(dot + 1)] = beyond;
        }
        // x and y get opposite signs, so for +1e308 the expectation is x = 1 and y = 0, and the
        // reverse for -1e308.
        file["segments"][0]["waypoints"] = {{{"t", 1.5}, {"x", beyond}, {"y", -beyond}}};
        // The first two colour components get opposite signs and the last two stay in range, so
        // only clamping can change them.
        for (const char* colour : {"/ripple/color", "/frame/colorA", "/frame/colorB"})
            file[json::Json::json_pointer(colour)] = {beyond, -beyond, 0.5, 1};

        const EditDocument document = EditDocument::decode(file.dump());
        for (const Field& field : fields)
            EXPECT_EQ(field.value(document), beyond > 0 ? field.highest : field.lowest) << field.path << " " << beyond;
        const EditDocument::Segment::Waypoint& waypoint = document.segments->at(0).waypoints.at(0);
        EXPECT_EQ(waypoint.x, beyond > 0 ? 1 : 0);
        EXPECT_EQ(waypoint.y, beyond > 0 ? 0 : 1);
        const std::vector<double> colour{beyond > 0 ? 1.0 : 0.0, beyond > 0 ? 0.0 : 1.0, 0.5, 1};
        EXPECT_EQ(document.ripple.color, colour);
        EXPECT_EQ(document.frame.colorA, colour);
        EXPECT_EQ(document.frame.colorB, colour);

        // Through the single-precision segment and back, the document still encodes, and reads back equal.
        EditDocument again = document;
        // makeZoomSegment and makeSegmentDoc are applied in turn to the clamped segment, so the
        // values pass through that conversion before being encoded again.
        again.segments =
            std::vector{EditDocument::makeSegmentDoc(EditDocument::makeZoomSegment(again.segments->at(0)))};
        const auto text = EditDocument::encode(again);
        // encode yields no value when a number is not finite, so a failure here means clamping
        // left a value that the conversion turned infinite.
        ASSERT_TRUE(text) << "a number turned infinite";
        EXPECT_EQ(EditDocument::decode(*text), again);
    }
}

// A segment's start and end are read as the file has them, however far off the recording: holding them to it is
// for what the editor shows (SegmentsOffRecordingTest), and what is read is what is written back.
TEST(EditDocumentJsonTest, SegmentTimesAreReadAsWritten) {
    // The pairs cover both ends huge, a huge negative start, a start before zero, an ordinary
    // span, and an end before its start. Every one must be kept unchanged.
    const std::pair<double, double> times[] = {{1e308, 1e308}, {-1e308, 1e308}, {-0.5, 2.5}, {12, 14}, {2, 1}};
    for (const auto& [start, end] : times) {
        const json::Json file = {{"segments", json::Json::array({{{"id", "s"}, {"start", start}, {"end", end}}})}};
        const EditDocument document = EditDocument::decode(file.dump());
        ASSERT_EQ(document.segments->size(), 1u) << start << ".." << end;
        EXPECT_EQ(document.segments->at(0).start, start);
        EXPECT_EQ(document.segments->at(0).end, end);
        // What is read is also what is written, so each case must survive encode and decode
        // unchanged.
        EXPECT_EQ(EditDocument::decode(*EditDocument::encode(document)), document) << start << ".." << end;
    }
    // A segment without id is named by the start it was written with.
    const EditDocument unnamed = EditDocument::decode(R"({"segments": [{"start": 7.5, "end": 8}]})");
    // 7.5 seconds is 7500 thousandths.
    EXPECT_EQ(unnamed.segments->at(0).id, "seg_7500");
    EXPECT_EQ(unnamed.segments->at(0).start, 7.5);
}

TEST(EditDocumentJsonTest, ADocumentReadBackFromItsTextIsEqual) {
    const EditDocument document = richDocument();
    const auto text = EditDocument::encode(document);
    // encode returns an expected-like result whose error() holds the message when it fails.
    ASSERT_TRUE(text.has_value()) << text.error();
    EXPECT_EQ(EditDocument::decode(*text), document);
    // The text ends in a newline.
    EXPECT_EQ(text->back(), '\n');
    // The segment without a click time has no such key; the keys come sorted.
    EXPECT_EQ(text->find("sourceClickTime"), text->rfind("sourceClickTime"));
    // camera3D before cursor, and segments before sensitivity, show the keys are written in sorted
    // order.
    EXPECT_LT(text->find("\"camera3D\""), text->find("\"cursor\""));
    EXPECT_LT(text->find("\"segments\""), text->find("\"sensitivity\""));

    const auto withoutList = EditDocument::encode(EditDocument{});
    ASSERT_TRUE(withoutList.has_value());
    // With no segment list, no segments key is written, so decoding gives back no list rather than
    // an empty one.
    EXPECT_EQ(withoutList->find("segments"), std::string::npos);
    EXPECT_EQ(EditDocument::decode(*withoutList), EditDocument{});
}

TEST(EditDocumentJsonTest, ANonFiniteNumberFailsTheEncodingInsteadOfWritingNull) {
    EditDocument document = richDocument();
    // A NaN deep in a waypoint is enough to make the whole encoding fail.
    document.segments->back().waypoints = {{1, std::numeric_limits<double>::quiet_NaN(), 0}};
    EXPECT_FALSE(EditDocument::encode(document).has_value());
    document = EditDocument{};
    document.systemVolume = std::numeric_limits<double>::infinity();
    const auto result = EditDocument::encode(document);
    ASSERT_FALSE(result.has_value());
    // The error message names the offending field.
    EXPECT_NE(result.error().find("systemVolume"), std::string::npos) << result.error();
}

}  // namespace
}  // namespace tavix
