/*
 * Checks how recording metadata is decoded from and encoded to JSON. Each decode here goes through
 * `decode`, which passes the fixed `kNow` as the current time, so a defaulted creation date can be
 * compared exactly. The `kDefaults` table drives the missing-key and null-key checks. Further
 * tests cover scope decoding, which documents must fail as a whole, and the known stored texts.
 * The last tests cover the key count, the round trip through the file text and the exact pretty
 * layout.
 */
#include "model/CaptureScopeJson.h"
#include "model/RecordingMetaJson.h"
#include "base/json/JsonWrite.h"
#include "base/text/Iso8601.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace tavix {
namespace {

using json::Json;

// The time handed to the decoder as "now". A document without `createdAt` decodes to exactly this
// value, so the test needs no clock window.
const std::chrono::sys_seconds kNow = *text::parseIso8601("2026-12-14T18:00:00Z");

RecordingMeta decode(const std::string& text) { return decodeRecordingMeta(json::parse(text), kNow); }

// One row per key: its name and how to tell that the decoded value is that key's default.
struct DefaultCase {
    const char* key;
    std::function<bool(const RecordingMeta&)> holdsDefault;
};

// There are 22 rows, the same count as the keys a fully populated meta encodes. Two defaults are
// not zero or false: `cursorSeparated` is true, and `scope` is `display(0)` because it follows the
// default `displayID` of 0.
const std::array<DefaultCase, 22> kDefaults{{
    {"version", [](const RecordingMeta& m) { return m.version == 1; }},
    {"createdAt", [](const RecordingMeta& m) { return m.createdAt == kNow; }},
    {"source", [](const RecordingMeta& m) { return m.source == RecordingMeta::Source::display; }},
    {"displayID", [](const RecordingMeta& m) { return m.displayID == 0; }},
    {"captureWidth", [](const RecordingMeta& m) { return m.captureWidth == 0; }},
    {"captureHeight", [](const RecordingMeta& m) { return m.captureHeight == 0; }},
    {"fps", [](const RecordingMeta& m) { return m.fps == 60; }},
    {"scaleFactor", [](const RecordingMeta& m) { return m.scaleFactor == 2.0; }},
    {"firstFramePTS", [](const RecordingMeta& m) { return !m.firstFramePTS; }},
    {"duration", [](const RecordingMeta& m) { return !m.duration; }},
    {"interrupted", [](const RecordingMeta& m) { return !m.interrupted; }},
    {"interruptReason", [](const RecordingMeta& m) { return !m.interruptReason; }},
    {"droppedFrames", [](const RecordingMeta& m) { return m.droppedFrames == 0; }},
    {"cursorSeparated", [](const RecordingMeta& m) { return m.cursorSeparated; }},
    {"hasSystemAudio", [](const RecordingMeta& m) { return !m.hasSystemAudio; }},
    {"hasMicrophone", [](const RecordingMeta& m) { return !m.hasMicrophone; }},
    {"hasCamera", [](const RecordingMeta& m) { return !m.hasCamera; }},
    {"cameraFirstFramePTS", [](const RecordingMeta& m) { return !m.cameraFirstFramePTS; }},
    {"cameraFirstLitPTS", [](const RecordingMeta& m) { return !m.cameraFirstLitPTS; }},
    {"micFirstSamplePTS", [](const RecordingMeta& m) { return !m.micFirstSamplePTS; }},
    {"cameraMode", [](const RecordingMeta& m) { return m.cameraMode == CameraMode::zoom; }},
    {"scope", [](const RecordingMeta& m) { return m.scope == CaptureScope::display(0); }},
}};

// Each key is checked twice: once absent and once present with a null value. For example, both
// `{}` and `{"fps":null}` must decode `fps` to 60.
TEST(RecordingMetaJsonTest, EveryKeyMissingOrNullGivesItsDefault) {
    const RecordingMeta empty = decode("{}");
    for (const auto& [key, holdsDefault] : kDefaults) {
        EXPECT_TRUE(holdsDefault(empty)) << key << " missing";
        EXPECT_TRUE(holdsDefault(decode(std::string("{\"") + key + "\":null}"))) << key << " null";
    }
    // Unknown keys at the top level, whatever their shape, must leave the result equal to the
    // empty document's.
    EXPECT_EQ(empty, decode(R"({"unknown":[1,2],"also":{"x":1}})")) << "unknown keys are ignored";
}

// This goes through the clock-reading entry point. `before` is floored to whole seconds because
// `createdAt` holds seconds, and the 2-second window allows for a slow run.
TEST(RecordingMetaJsonTest, MissingCreatedAtIsTheCurrentTimeAtDecoding) {
    const auto before = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const RecordingMeta meta = decodeRecordingMetaText("{}");
    EXPECT_GE(meta.createdAt, before);
    EXPECT_LE(meta.createdAt, before + std::chrono::seconds(2));
}

// A scope that is absent or null is taken from the decoded `displayID`, here 3, not from the
// default display 0.
TEST(RecordingMetaJsonTest, ScopeWithoutKeyFollowsTheDecodedDisplay) {
    EXPECT_EQ(decode(R"({"displayID":3})").scope, CaptureScope::display(3));
    EXPECT_EQ(decode(R"({"displayID":3,"scope":null})").scope, CaptureScope::display(3));
}

// One scope text and its outcome. A missing `expected` means decoding must throw. `error` is
// checked only when it is set.
struct ScopeCase {
    const char* json;
    std::optional<CaptureScope> expected;  // nothing: decoding fails
    const char* error = nullptr;           // the failure's description when it matters
};

// Exactly one known case key must be present; unknown keys next to it are ignored, as `"other":1`
// shows. Two known keys, only unknown keys, or none at all fail with `kScopeKeyCountError`. The
// other failures shown are a missing payload, a negative id, a missing rect and a flat four-number
// rect.
TEST(RecordingMetaJsonTest, ScopeDecodesOneCaseOrFails) {
    const std::array<ScopeCase, 11> cases{{
        {R"({"window":{"_0":123}})", CaptureScope::window(123)},
        {R"({"display":{"_0":7}})", CaptureScope::display(7)},
        {R"({"display":{"_0":7},"other":1})", CaptureScope::display(7)},
        {R"({"region":{"displayID":1,"rect":[[10,20],[300,200]]}})", CaptureScope::region(1, Rect{10, 20, 300, 200})},
        {R"({"window":{"_0":1},"display":{"_0":2}})", std::nullopt, kScopeKeyCountError},
        {R"({"other":{"_0":1}})", std::nullopt, kScopeKeyCountError},
        {R"({})", std::nullopt, kScopeKeyCountError},
        {R"({"display":{}})", std::nullopt},
        {R"({"display":{"_0":-1}})", std::nullopt},
        {R"({"region":{"displayID":1}})", std::nullopt},
        {R"({"region":{"displayID":1,"rect":[10,20,300,200]}})", std::nullopt},
    }};
    for (const auto& c : cases) {
        // Each case text is wrapped as the value of `scope` in an otherwise empty document.
        const std::string document = std::string(R"({"scope":)") + c.json + "}";
        if (c.expected) {
            EXPECT_EQ(decode(document).scope, *c.expected) << c.json;
            continue;
        }
        // Only `json::DecodeError` is caught. Any other exception escapes the loop and fails the
        // test.
        try {
            decode(document);
            ADD_FAILURE() << "decoded: " << c.json;
        } catch (const json::DecodeError& error) {
            if (c.error) {
                EXPECT_STREQ(error.what(), c.error) << c.json;
            }
        }
    }
}

// In each of these documents one bad value rejects the whole document; there is no fallback to
// defaults. The values cover the integer range (2^32 and -1 for `displayID`), a fraction for an
// integer, numbers for bools and texts, enum texts that are not stored forms, and dates that are
// not full ISO 8601 timestamps.
TEST(RecordingMetaJsonTest, WrongTypesAndUnknownTextsFailTheWholeDocument) {
    const std::array<const char*, 14> documents{{
        R"([])",
        R"("meta")",
        R"({"fps":"60"})",
        R"({"version":1.5})",
        R"({"displayID":4294967296})",
        R"({"displayID":-1})",
        R"({"captureWidth":true})",
        R"({"scaleFactor":"2"})",
        R"({"interrupted":0})",
        R"({"interruptReason":5})",
        R"({"source":"screen"})",
        R"({"cameraMode":"zoom"})",
        R"({"createdAt":1714555800})",
        R"({"createdAt":"2024-05-01"})",
    }};
    for (const char* document : documents) EXPECT_THROW(decode(document), json::DecodeError) << document;
}

TEST(RecordingMetaJsonTest, KnownTextsAndDatesDecode) {
    const RecordingMeta meta =
        decode(R"({"createdAt":"2024-05-01T09:30:00Z","source":"region","cameraMode":"3D 透视","fps":30.0})");
    EXPECT_EQ(text::formatIso8601(meta.createdAt), "2024-05-01T09:30:00Z");
    EXPECT_EQ(meta.source, RecordingMeta::Source::region);
    EXPECT_EQ(meta.cameraMode, CameraMode::perspective);
    EXPECT_EQ(meta.fps, 30);
}

// Every optional field is set, so the encoding holds all 22 keys. The rect width 300.5 checks that
// fractions survive the round trip.
RecordingMeta fullMeta() {
    RecordingMeta meta;
    meta.createdAt = *text::parseIso8601("2024-05-01T09:30:00Z");
    meta.source = RecordingMeta::Source::display;
    meta.displayID = 69;
    meta.captureWidth = 2880;
    meta.captureHeight = 1800;
    meta.scaleFactor = 1.5;
    meta.firstFramePTS = 1234.5;
    meta.duration = 12.25;
    meta.interrupted = true;
    meta.interruptReason = "麦克风已断开";
    meta.droppedFrames = 3;
    meta.hasSystemAudio = meta.hasMicrophone = meta.hasCamera = true;
    meta.cameraFirstFramePTS = 1234.6;
    meta.cameraFirstLitPTS = 1235.0;
    meta.micFirstSamplePTS = 1234.4;
    meta.cameraMode = CameraMode::perspective;
    meta.scope = CaptureScope::region(69, Rect{10, 20, 300.5, 200});
    return meta;
}

// A default meta leaves out its six empty optional values: `firstFramePTS`, `duration`,
// `interruptReason` and the three camera and mic timestamps. That gives 22 - 6 = 16 keys.
TEST(RecordingMetaJsonTest, EncodingWritesSixteenOrTwentyTwoKeysAndReadsBack) {
    EXPECT_EQ(encodeRecordingMeta(RecordingMeta{}).size(), 16u);
    const RecordingMeta full = fullMeta();
    EXPECT_EQ(encodeRecordingMeta(full).size(), 22u);
    EXPECT_EQ(decodeRecordingMetaText(recordingMetaFileText(full)), full);
}

// The expected text has keys in alphabetical order and a two-space indent. `scaleFactor` is
// written as 2.0, the camera mode is raw UTF-8 rather than escaped, and the file ends with a line
// feed.
TEST(RecordingMetaJsonTest, FileTextIsPrettySortedWithIsoDateAndRawTexts) {
    RecordingMeta meta;
    meta.createdAt = *text::parseIso8601("2024-05-01T09:30:00Z");
    meta.scope = CaptureScope::window(5);
    const std::string expected = R"({
  "cameraMode": "放大",
  "captureHeight": 0,
  "captureWidth": 0,
  "createdAt": "2024-05-01T09:30:00Z",
  "cursorSeparated": true,
  "displayID": 0,
  "droppedFrames": 0,
  "fps": 60,
  "hasCamera": false,
  "hasMicrophone": false,
  "hasSystemAudio": false,
  "interrupted": false,
  "scaleFactor": 2.0,
  "scope": {
    "window": {
      "_0": 5
    }
  },
  "source": "display",
  "version": 1
}
)";
    EXPECT_EQ(recordingMetaFileText(meta), expected);
}

// A rect is written as two pairs, origin then size, with whole numbers kept in floating-point
// form.
TEST(RecordingMetaJsonTest, RegionScopeEncodesRectAsTwoPairs) {
    EXPECT_EQ(encodeCaptureScope(CaptureScope::region(1, Rect{10, 20, 300, 200})).dump(),
              R"({"region":{"displayID":1,"rect":[[10.0,20.0],[300.0,200.0]]}})");
}

}  // namespace
}  // namespace tavix
