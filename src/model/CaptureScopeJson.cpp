/*
 * Converts CaptureScope to and from its JSON object form. Encoding visits the variant and writes
 * one key named after the case. Decoding counts which of the three case keys are present and
 * rejects anything but exactly one before reading that case's body. Rectangles travel as nested
 * two-element arrays whose shape is checked before their numbers are read. Malformed input raises
 * json::DecodeError.
 */
#include "model/CaptureScopeJson.h"

#include <array>
#include <string_view>

namespace tavix {
namespace {

using json::Json;

Json encodeRect(const Rect& rect) {
    // Origin pair first, then size pair, matching what decodeRect reads.
    return Json::array({Json::array({rect.x, rect.y}), Json::array({rect.width, rect.height})});
}

// [[x, y], [width, height]]: an array of two arrays of two numbers.
Rect decodeRect(const Json& value) {
    // Returns the same element once it is known to be a two-element array; the label names the
    // failing part in the error.
    const auto pair = [](const Json& v, std::string_view what) -> const Json& {
        if (!v.is_array() || v.size() != 2)
            throw json::DecodeError("expected an array of two elements for " + std::string(what));
        return v;
    };
    const Json& outer = pair(value, "rect");
    const Json& origin = pair(outer[0], "rect origin");
    const Json& size = pair(outer[1], "rect size");
    return Rect{json::asDouble(origin[0], "rect x"), json::asDouble(origin[1], "rect y"),
                json::asDouble(size[0], "rect width"), json::asDouble(size[1], "rect height")};
}

}  // namespace

Json encodeCaptureScope(const CaptureScope& scope) {
    struct Encoder {
        // A single id sits under the key "_0".
        Json operator()(const CaptureScope::Display& d) const { return {{"display", {{"_0", d.displayID}}}}; }
        Json operator()(const CaptureScope::Window& w) const { return {{"window", {{"_0", w.windowID}}}}; }
        Json operator()(const CaptureScope::Region& r) const {
            return {{"region", {{"displayID", r.displayID}, {"rect", encodeRect(r.rect)}}}};
        }
    };
    return std::visit(Encoder{}, scope.value);
}

CaptureScope decodeCaptureScope(const Json& value) {
    json::requireObject(value, "scope");
    constexpr std::array<std::string_view, 3> kCases{"display", "window", "region"};
    std::string_view found;
    // Counts case keys: an object holding both "display" and "window" gives 2, and one holding
    // only unknown keys gives 0; both throw.
    int count = 0;
    for (std::string_view name : kCases)
        if (value.contains(name)) {
            found = name;
            ++count;
        }
    if (count != 1) throw json::DecodeError(kScopeKeyCountError);

    // The case's value must itself be an object.
    const Json& body = json::requireObject(value.at(std::string(found)), found);
    if (found == "display") return CaptureScope::display(json::requiredUInt32(body, "_0"));
    if (found == "window") return CaptureScope::window(json::requiredUInt32(body, "_0"));
    // Neither display nor window, so region is the only case left.
    const uint32_t displayID = json::requiredUInt32(body, "displayID");
    return CaptureScope::region(displayID, decodeRect(json::requiredField(body, "rect")));
}

}  // namespace tavix
