/*
 * Encodes and decodes RecordingMeta as meta.json's JSON object. Encoding writes each field under
 * its own key and hands the date, source, camera mode and scope to their formatters.
 * recordingMetaFileText then pretty-prints the object with sorted keys. Decoding gives each absent
 * key its default and uses the current time for a missing createdAt. It derives a missing scope
 * from displayID and throws json::DecodeError for any value it cannot accept.
 */
#include "model/RecordingMetaJson.h"

#include "model/CaptureScopeJson.h"
#include "base/json/JsonWrite.h"
#include "base/text/Iso8601.h"

#include <array>
#include <utility>

namespace tavix {
namespace {

using json::Json;

// Source cases and their stored texts; both rawValue and sourceFromRaw search this table, so a new
// case needs a row here.
constexpr std::array<std::pair<RecordingMeta::Source, std::string_view>, 3> kSources{{
    {RecordingMeta::Source::display, "display"},
    {RecordingMeta::Source::window, "window"},
    {RecordingMeta::Source::region, "region"},
}};

// An absent value leaves the key out entirely rather than writing null.
void putOptional(Json& object, const char* key, const std::optional<double>& value) {
    if (value) object[key] = *value;
}

// Throws so that an unknown raw text aborts the whole decode, like any other malformed key: source
// "screen" gives "Cannot initialize Source from invalid String value screen".
[[noreturn]] void invalidRaw(std::string_view what, std::string_view raw) {
    throw json::DecodeError("Cannot initialize " + std::string(what) + " from invalid String value " +
                            std::string(raw));
}

}  // namespace

std::string_view rawValue(RecordingMeta::Source source) {
    for (auto [s, raw] : kSources)
        if (s == source) return raw;
    // Fallback for a value not listed in the table.
    return "display";
}

std::optional<RecordingMeta::Source> sourceFromRaw(std::string_view raw) {
    for (auto [s, text] : kSources)
        if (text == raw) return s;
    return std::nullopt;
}

Json encodeRecordingMeta(const RecordingMeta& meta) {
    Json object = Json::object();
    object["version"] = meta.version;
    object["createdAt"] = text::formatIso8601(meta.createdAt);
    object["source"] = rawValue(meta.source);
    object["displayID"] = meta.displayID;
    object["captureWidth"] = meta.captureWidth;
    object["captureHeight"] = meta.captureHeight;
    object["fps"] = meta.fps;
    object["scaleFactor"] = meta.scaleFactor;
    putOptional(object, "firstFramePTS", meta.firstFramePTS);
    putOptional(object, "duration", meta.duration);
    object["interrupted"] = meta.interrupted;
    if (meta.interruptReason) object["interruptReason"] = *meta.interruptReason;
    object["droppedFrames"] = meta.droppedFrames;
    object["cursorSeparated"] = meta.cursorSeparated;
    object["hasSystemAudio"] = meta.hasSystemAudio;
    object["hasMicrophone"] = meta.hasMicrophone;
    object["hasCamera"] = meta.hasCamera;
    putOptional(object, "cameraFirstFramePTS", meta.cameraFirstFramePTS);
    putOptional(object, "cameraFirstLitPTS", meta.cameraFirstLitPTS);
    putOptional(object, "micFirstSamplePTS", meta.micFirstSamplePTS);
    object["cameraMode"] = rawValue(meta.cameraMode);
    object["scope"] = encodeCaptureScope(meta.scope);
    return object;
}

// Sorting makes the file's key order independent of the assignment order in encodeRecordingMeta.
std::string recordingMetaFileText(const RecordingMeta& meta) { return json::prettySorted(encodeRecordingMeta(meta)); }

RecordingMeta decodeRecordingMeta(const Json& document, std::chrono::sys_seconds now) {
    json::requireObject(document, "RecordingMeta");
    RecordingMeta meta;
    // A missing or null version reads as 1, the struct's own default.
    meta.version = json::optionalInt64(document, "version").value_or(1);
    // Set before the lookup so that an absent createdAt keeps now; a present but malformed date
    // throws instead of falling back.
    meta.createdAt = now;
    if (auto text = json::optionalString(document, "createdAt")) {
        auto date = text::parseIso8601(*text);
        if (!date) throw json::DecodeError("Expected date string to be ISO8601-formatted: " + *text);
        meta.createdAt = *date;
    }
    if (auto raw = json::optionalString(document, "source")) {
        auto source = sourceFromRaw(*raw);
        if (!source) invalidRaw("Source", *raw);
        meta.source = *source;
    }
    // Read as a 32-bit unsigned value to fit the field; per the header, an out-of-range number
    // throws rather than wrapping.
    meta.displayID = json::optionalUInt32(document, "displayID").value_or(0);
    meta.captureWidth = json::optionalInt64(document, "captureWidth").value_or(0);
    meta.captureHeight = json::optionalInt64(document, "captureHeight").value_or(0);
    meta.fps = json::optionalInt64(document, "fps").value_or(60);
    meta.scaleFactor = json::optionalDouble(document, "scaleFactor").value_or(2.0);
    meta.firstFramePTS = json::optionalDouble(document, "firstFramePTS");
    meta.duration = json::optionalDouble(document, "duration");
    meta.interrupted = json::optionalBool(document, "interrupted").value_or(false);
    meta.interruptReason = json::optionalString(document, "interruptReason");
    meta.droppedFrames = json::optionalInt64(document, "droppedFrames").value_or(0);
    meta.cursorSeparated = json::optionalBool(document, "cursorSeparated").value_or(true);
    meta.hasSystemAudio = json::optionalBool(document, "hasSystemAudio").value_or(false);
    meta.hasMicrophone = json::optionalBool(document, "hasMicrophone").value_or(false);
    meta.hasCamera = json::optionalBool(document, "hasCamera").value_or(false);
    meta.cameraFirstFramePTS = json::optionalDouble(document, "cameraFirstFramePTS");
    meta.cameraFirstLitPTS = json::optionalDouble(document, "cameraFirstLitPTS");
    meta.micFirstSamplePTS = json::optionalDouble(document, "micFirstSamplePTS");
    if (auto raw = json::optionalString(document, "cameraMode")) {
        auto mode = cameraModeFromRaw(*raw);
        if (!mode) invalidRaw("CameraMode", *raw);
        meta.cameraMode = *mode;
    }
    const Json* scope = json::field(document, "scope");
    // Decoded last because the fallback needs displayID, read above: with no scope and displayID
    // 3, the result is CaptureScope::display(3).
    meta.scope = scope ? decodeCaptureScope(*scope) : CaptureScope::display(meta.displayID);
    return meta;
}

RecordingMeta decodeRecordingMetaText(std::string_view text) {
    // Floored to whole seconds to fit sys_seconds, so 12:00:05.9 becomes 12:00:05.
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    return decodeRecordingMeta(json::parse(text), now);
}

}  // namespace tavix
