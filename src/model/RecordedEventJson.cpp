/*
 * Converts between a RecordedEvent and its events.jsonl line. Encoding adds each optional field
 * only when it is present, so an absent field leaves no key and no null. Decoding parses the line,
 * reads the required t and type and then each optional key, and maps raw texts through
 * RecordedEvent's tables. Last, it refuses implausible numbers. Decode errors from the JSON reader
 * come back as the error string, not as exceptions.
 */
#include "model/RecordedEventJson.h"

#include "base/json/JsonRead.h"
#include "base/json/JsonWrite.h"

namespace tavix {

std::string encodeEventLine(const RecordedEvent& event) {
    // Keys appear in the order assigned below, so t and type lead every line.
    json::OrderedJson line = json::OrderedJson::object();
    line["t"] = event.t;
    line["type"] = RecordedEvent::rawValue(event.type);
    if (event.x) line["x"] = *event.x;
    if (event.y) line["y"] = *event.y;
    if (event.button) line["button"] = RecordedEvent::rawValue(*event.button);
    if (event.clickCount) line["clickCount"] = *event.clickCount;
    if (event.scrollDX) line["scrollDX"] = *event.scrollDX;
    if (event.scrollDY) line["scrollDY"] = *event.scrollDY;
    if (event.combo) line["combo"] = *event.combo;
    if (event.app) line["app"] = *event.app;
    if (event.reason) line["reason"] = *event.reason;
    // The trailing line feed makes each result a complete line that can be appended to the file as
    // it is.
    return json::compact(line) + "\n";
}

std::expected<RecordedEvent, std::string> decodeEventLine(std::string_view line) {
    try {
        const json::Json object = json::parse(line);
        json::requireObject(object, "RecordedEvent");
        RecordedEvent event;
        event.t = json::requiredDouble(object, "t");
        const std::string type = json::requiredString(object, "type");
        const auto kind = RecordedEvent::kindFromRaw(type);
        // An unknown type text fails the whole line rather than defaulting to move.
        if (!kind) return std::unexpected("Cannot initialize Kind from invalid String value " + type);
        event.type = *kind;
        event.x = json::optionalDouble(object, "x");
        event.y = json::optionalDouble(object, "y");
        if (auto raw = json::optionalString(object, "button")) {
            const auto button = RecordedEvent::buttonFromRaw(*raw);
            if (!button) return std::unexpected("Cannot initialize Button from invalid String value " + *raw);
            event.button = *button;
        }
        event.clickCount = json::optionalInt64(object, "clickCount");
        event.scrollDX = json::optionalDouble(object, "scrollDX");
        event.scrollDY = json::optionalDouble(object, "scrollDY");
        event.combo = json::optionalString(object, "combo");
        event.app = json::optionalString(object, "app");
        event.reason = json::optionalString(object, "reason");
        // Checked only after every field is read, so a number that parsed can still fail here: x =
        // 1.5 is refused.
        if (auto implausible = event.implausibleValue()) return std::unexpected(*implausible);
        return event;
    } catch (const json::DecodeError& error) {
        return std::unexpected(error.what());
    }
}

}  // namespace tavix
