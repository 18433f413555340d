#include "model/document/EditDocument.h"
#include "base/json/JsonRead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavix {
namespace {

std::vector<std::string> segmentIds(const EditDocument& document) {
    std::vector<std::string> ids;
    for (const auto& segment : document.segments.value()) ids.push_back(segment.id);
    return ids;
}

TEST(EditDocumentJsonTest, MissingAndNullKeysGiveDefaultsAndNoSegmentList) {
    EXPECT_EQ(EditDocument::decode("{}"), EditDocument{});
    EXPECT_FALSE(EditDocument::decode("{}").segments.has_value());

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
    EXPECT_EQ(segmentIds(document), (std::vector<std::string>{"a", "seg_1234", "b", "seg_-1"}));
    const auto& b = (*document.segments)[2];
    EXPECT_FALSE(b.sourceClickTime.has_value());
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
    for (const char* text : texts) EXPECT_THROW(EditDocument::decode(text), json::DecodeError) << text;
}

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

// Positions and colours lie on the picture and the lens within the camera's angles; a damaged or hand-made
// file's numbers beyond them are held to them as they are read, so the document converts and saves again.
TEST(EditDocumentJsonTest, NumbersBeyondThePictureAreHeldToItAsTheyAreRead) {
    const EditDocument document = EditDocument::decode(R"({
        "segments": [{"start": 1, "end": 2, "focusX": 1e308, "focusY": -0.25, "level": 1e308,
                      "waypoints": [{"t": 1.5, "x": -4e38, "y": 1.5}]}],
        "pip": {"centerX": 1e308, "centerY": 0.3},
        "ripple": {"color": [1e308, -1, 0.5]},
        "frame": {"colorA": [2, 0.5, 0.25, 1], "colorB": [0, 0, 0, -1e308]},
        "camera3D": {"fov": 1e308, "yaw": -1e308, "pitch": 1e308, "roll": 20}})");
    ASSERT_TRUE(document.segments && document.segments->size() == 1);
    const EditDocument::Segment& segment = document.segments->front();
    EXPECT_EQ(segment.focusX, 1);
    EXPECT_EQ(segment.focusY, 0);
    EXPECT_EQ(segment.level, 1e308);  // no position: the camera holds its zoom to its own range
    ASSERT_EQ(segment.waypoints.size(), 1u);
    EXPECT_EQ(segment.waypoints[0].x, 0);
    EXPECT_EQ(segment.waypoints[0].y, 1);
    EXPECT_EQ(document.pip.centerX, 1);
    EXPECT_EQ(document.pip.centerY, 0.3);
    EXPECT_EQ(document.ripple.color, (std::vector<double>{1, 0, 0.5}));
    EXPECT_EQ(document.frame.colorA, (std::vector<double>{1, 0.5, 0.25, 1}));
    EXPECT_EQ(document.frame.colorB, (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(document.camera3D.fov, 70);
    EXPECT_EQ(document.camera3D.yaw, -45);
    EXPECT_EQ(document.camera3D.pitch, 35);
    EXPECT_EQ(document.camera3D.roll, 15);

    // Through the single-precision segment and back, the document still encodes.
    EditDocument again = document;
    again.segments = std::vector{EditDocument::makeSegmentDoc(EditDocument::makeZoomSegment(segment))};
    EXPECT_TRUE(EditDocument::encode(again)) << "a number turned infinite";
}

TEST(EditDocumentJsonTest, ADocumentReadBackFromItsTextIsEqual) {
    const EditDocument document = richDocument();
    const auto text = EditDocument::encode(document);
    ASSERT_TRUE(text.has_value()) << text.error();
    EXPECT_EQ(EditDocument::decode(*text), document);
    EXPECT_EQ(text->back(), '\n');
    // The segment without a click time has no such key; the keys come sorted.
    EXPECT_EQ(text->find("sourceClickTime"), text->rfind("sourceClickTime"));
    EXPECT_LT(text->find("\"camera3D\""), text->find("\"cursor\""));
    EXPECT_LT(text->find("\"segments\""), text->find("\"sensitivity\""));

    const auto withoutList = EditDocument::encode(EditDocument{});
    ASSERT_TRUE(withoutList.has_value());
    EXPECT_EQ(withoutList->find("segments"), std::string::npos);
    EXPECT_EQ(EditDocument::decode(*withoutList), EditDocument{});
}

TEST(EditDocumentJsonTest, ANonFiniteNumberFailsTheEncodingInsteadOfWritingNull) {
    EditDocument document = richDocument();
    document.segments->back().waypoints = {{1, std::numeric_limits<double>::quiet_NaN(), 0}};
    EXPECT_FALSE(EditDocument::encode(document).has_value());
    document = EditDocument{};
    document.systemVolume = std::numeric_limits<double>::infinity();
    const auto result = EditDocument::encode(document);
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().find("systemVolume"), std::string::npos) << result.error();
}

}  // namespace
}  // namespace tavix
