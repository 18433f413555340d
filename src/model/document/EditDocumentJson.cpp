// edit.json: the tolerant reading and the sorted writing of an EditDocument.

#include "model/document/EditDocument.h"

#include "base/json/JsonRead.h"
#include "base/json/JsonWrite.h"
#include "base/log/Log.h"
#include "model/settings/Camera3DSettings.h"
#include "model/settings/ControlRanges.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <map>

namespace tavix {
namespace {

using json::Json;
using Segment = EditDocument::Segment;
using Waypoint = EditDocument::Segment::Waypoint;

// The plain keys of each record in the order of the file format, as (key, member) pairs. Reading and
// writing walk the same lists, so the two cannot drift apart. Segment keys with their own rules (id,
// start, end, waypoints) and the segment list are handled apart.
template <class Visit>
void visitFields(Segment& s, Visit&& visit) {
    visit("enabled", s.enabled);
    visit("sourceClickTime", s.sourceClickTime);
    visit("level", s.level);
    visit("focusX", s.focusX);
    visit("focusY", s.focusY);
    visit("followCursor", s.followCursor);
    visit("deadzone", s.deadzone);
    visit("followSpeed", s.followSpeed);
    visit("isManual", s.isManual);
    visit("endsWithExplicitReset", s.endsWithExplicitReset);
    visit("easeIn", s.easeIn);
    visit("easeOut", s.easeOut);
    visit("holdMin", s.holdMin);
    visit("motionBlur", s.motionBlur);
    visit("panDuration", s.panDuration);
}

template <class Visit>
void visitFields(EditDocument::RippleDoc& r, Visit&& visit) {
    visit("style", r.style);
    visit("size", r.size);
    visit("duration", r.duration);
    visit("color", r.color);
    visit("opacity", r.opacity);
    visit("stroke", r.stroke);
    visit("enabled", r.enabled);
}

template <class Visit>
void visitFields(EditDocument::CursorDoc& c, Visit&& visit) {
    visit("visible", c.visible);
    visit("style", c.style);
    visit("scale", c.scale);
    visit("smoothing", c.smoothing);
    visit("smoothingWindow", c.smoothingWindow);
    visit("clickShrink", c.clickShrink);
}

template <class Visit>
void visitFields(EditDocument::Camera3DDoc& c, Visit&& visit) {
    visit("enabled", c.enabled);
    visit("fov", c.fov);
    visit("yaw", c.yaw);
    visit("pitch", c.pitch);
    visit("roll", c.roll);
}

template <class Visit>
void visitFields(EditDocument::PiPDoc& p, Visit&& visit) {
    visit("enabled", p.enabled);
    visit("shape", p.shape);
    visit("size", p.size);
    visit("centerX", p.centerX);
    visit("centerY", p.centerY);
    visit("cornerRadius", p.cornerRadius);
    visit("border", p.border);
    visit("shadow", p.shadow);
    visit("mirrored", p.mirrored);
}

template <class Visit>
void visitFields(EditDocument::FrameDoc& f, Visit&& visit) {
    visit("enabled", f.enabled);
    visit("background", f.background);
    visit("padding", f.padding);
    visit("cornerRadius", f.cornerRadius);
    visit("shadow", f.shadow);
    visit("colorA", f.colorA);
    visit("colorB", f.colorB);
}

template <class Visit>
void visitFields(EditDocument& d, Visit&& visit) {
    visit("version", d.version);
    visit("sensitivity", d.sensitivity);
    visit("useAutoDetection", d.useAutoDetection);
    visit("followSpeed", d.followSpeed);
    visit("ripple", d.ripple);
    visit("cursor", d.cursor);
    visit("camera3D", d.camera3D);
    visit("transitionEase", d.transitionEase);
    visit("pip", d.pip);
    visit("frame", d.frame);
    visit("motionBlurEnabled", d.motionBlurEnabled);
    visit("motionBlurStrength", d.motionBlurStrength);
    visit("systemVolume", d.systemVolume);
    visit("micVolume", d.micVolume);
}

// The nested records of the document, read and written key by key.
template <class T>
concept NestedRecord = std::same_as<T, EditDocument::RippleDoc> || std::same_as<T, EditDocument::CursorDoc> ||
    std::same_as<T, EditDocument::Camera3DDoc> || std::same_as<T, EditDocument::PiPDoc> ||
    std::same_as<T, EditDocument::FrameDoc>;

const Json& requireArray(const Json& value, std::string_view what) {
    if (!value.is_array())
        throw json::DecodeError("type mismatch for " + std::string(what) + ": expected array, found " +
                                value.type_name());
    return value;
}

// Reads the fields of one object: a missing key or null leaves the default, a value of the wrong
// type throws json::DecodeError; a nested record is read key by key the same way.
struct FieldReader {
    const Json& object;

    void operator()(std::string_view key, double& field) const {
        if (auto value = json::optionalDouble(object, key)) field = *value;
    }
    void operator()(std::string_view key, bool& field) const {
        if (auto value = json::optionalBool(object, key)) field = *value;
    }
    void operator()(std::string_view key, int64_t& field) const {
        if (auto value = json::optionalInt64(object, key)) field = *value;
    }
    void operator()(std::string_view key, std::string& field) const {
        if (auto value = json::optionalString(object, key)) field = std::move(*value);
    }
    void operator()(std::string_view key, std::optional<double>& field) const {
        field = json::optionalDouble(object, key);
    }
    void operator()(std::string_view key, std::vector<double>& field) const {
        const Json* value = json::field(object, key);
        if (!value) return;
        std::vector<double> numbers;
        for (const Json& element : requireArray(*value, key)) numbers.push_back(json::asDouble(element, key));
        field = std::move(numbers);
    }
    template <NestedRecord Record>
    void operator()(std::string_view key, Record& record) const {
        if (const Json* value = json::field(object, key))
            visitFields(record, FieldReader{json::requireObject(*value, key)});
    }
};

// Writes every field; an absent optional number is left out.
struct FieldWriter {
    Json& object;

    void operator()(std::string_view key, double field) const { object[key] = field; }
    void operator()(std::string_view key, bool field) const { object[key] = field; }
    void operator()(std::string_view key, int64_t field) const { object[key] = field; }
    void operator()(std::string_view key, const std::string& field) const { object[key] = field; }
    void operator()(std::string_view key, const std::vector<double>& field) const { object[key] = field; }
    void operator()(std::string_view key, const std::optional<double>& field) const {
        if (field) object[key] = *field;
    }
    template <NestedRecord Record>
    void operator()(std::string_view key, Record& record) const {
        Json nested = Json::object();
        visitFields(record, FieldWriter{nested});
        object[key] = std::move(nested);
    }
};

// Reads every element with `decodeElement`; an element that fails for any reason is left out (and
// logged), the others keep their order.
template <class T, class Decode>
std::vector<T> readLossy(const Json& array, std::string_view what, Decode decodeElement) {
    std::vector<T> elements;
    size_t index = 0;
    for (const Json& element : requireArray(array, what)) {
        try {
            elements.push_back(decodeElement(element));
        } catch (const json::DecodeError& error) {
            TAVIX_LOG("project", error, "edit document: %.*s entry %zu left out: %s", static_cast<int>(what.size()),
                      what.data(), index, error.what());
        }
        ++index;
    }
    return elements;
}

// Numbers the editor could not have set are held, as they are read, to what it can set: each setting to the
// range of its control (ControlRanges.h), positions and colour components to 0..1 (the picture), the lens
// angles to the camera's. A damaged or hand-made file may hold others; kept, they would draw no picture, label a
// segment with a 309-digit zoom, refuse the export or turn infinite in single precision, and every later save
// would write them back. One log line per key tells what was held. A segment's start and end are the user's
// even where the recording does not reach them: the editor holds them only for what it shows.
class Holding {
public:
    void hold(double& value, controls::Range range, std::string_view key) {
        const double held = range.hold(value);
        if (held == value) return;
        Tally& tally = tallies_[std::string(key)];
        if (tally.count++ == 0) tally.first = value;
        tally.range = range;
        value = held;
    }
    void onThePicture(double& value, std::string_view key) { hold(value, kOnThePicture, key); }
    void onThePicture(std::vector<double>& colour, std::string_view key) {
        for (double& component : colour) onThePicture(component, key);
    }
    // An id that takes more than kMaxIdBytes written (quoted characters count as written) is far longer than
    // any the editor makes: it counts as none (the segment gets its default id), so that what is read is
    // written back within the document's limits.
    void holdId(std::optional<std::string>& id) {
        constexpr size_t kLongestQuote = 6;  // "\u001f": a byte written at its longest
        if (!id || id->size() * kLongestQuote <= EditDocument::kMaxIdBytes) return;
        if (Json(*id).dump().size() - 2 <= EditDocument::kMaxIdBytes) return;
        ++longIds_;
        id.reset();
    }

    void log() const {
        for (const auto& [key, tally] : tallies_)
            TAVIX_LOG("project", notice, "edit document: %s held to %g..%g in %zu places (the first was %g)",
                      key.c_str(), tally.range.lowest, tally.range.highest, tally.count, tally.first);
        if (longIds_ > 0)
            TAVIX_LOG("project", notice,
                      "edit document: %zu segment ids longer than %zu bytes replaced by their default", longIds_,
                      EditDocument::kMaxIdBytes);
    }

private:
    static constexpr controls::Range kOnThePicture{0, 1};
    struct Tally {
        size_t count = 0;
        double first = 0;
        controls::Range range;
    };
    std::map<std::string, Tally, std::less<>> tallies_;
    size_t longIds_ = 0;
};

void holdSettings(EditDocument& document, Holding& holding) {
    using namespace controls;
    holding.hold(document.followSpeed, kFollowSpeed, "followSpeed");
    holding.hold(document.motionBlurStrength, kMotionBlurStrength, "motionBlurStrength");
    holding.hold(document.systemVolume, kVolume, "systemVolume");
    holding.hold(document.micVolume, kVolume, "micVolume");

    EditDocument::RippleDoc& ripple = document.ripple;
    holding.hold(ripple.size, kRippleSize, "ripple.size");
    holding.hold(ripple.duration, kRippleDuration, "ripple.duration");
    holding.hold(ripple.opacity, kRippleOpacity, "ripple.opacity");
    holding.onThePicture(ripple.color, "ripple.color");

    EditDocument::CursorDoc& cursor = document.cursor;
    holding.hold(cursor.scale, kCursorScale, "cursor.scale");
    holding.hold(cursor.smoothing, kCursorSmoothing, "cursor.smoothing");
    holding.hold(cursor.smoothingWindow, kCursorSmoothingWindow, "cursor.smoothingWindow");
    holding.hold(cursor.clickShrink, kClickShrink, "cursor.clickShrink");

    using Lens = Camera3DSettings;
    EditDocument::Camera3DDoc& lens = document.camera3D;
    holding.hold(lens.fov, {Lens::kFovMin, Lens::kFovMax}, "camera3D.fov");
    holding.hold(lens.yaw, {-Lens::kYawLimit, Lens::kYawLimit}, "camera3D.yaw");
    holding.hold(lens.pitch, {-Lens::kPitchLimit, Lens::kPitchLimit}, "camera3D.pitch");
    holding.hold(lens.roll, {-Lens::kRollLimit, Lens::kRollLimit}, "camera3D.roll");

    EditDocument::PiPDoc& pip = document.pip;
    holding.hold(pip.size, kPipSize, "pip.size");
    holding.onThePicture(pip.centerX, "pip.centerX");
    holding.onThePicture(pip.centerY, "pip.centerY");
    holding.hold(pip.cornerRadius, kPipCornerRadius, "pip.cornerRadius");
    holding.hold(pip.border, kPipBorder, "pip.border");
    holding.hold(pip.shadow, kPipShadow, "pip.shadow");

    EditDocument::FrameDoc& frame = document.frame;
    holding.hold(frame.padding, kFramePadding, "frame.padding");
    holding.hold(frame.cornerRadius, kFrameCornerRadius, "frame.cornerRadius");
    holding.hold(frame.shadow, kFrameShadow, "frame.shadow");
    holding.onThePicture(frame.colorA, "frame.colorA");
    holding.onThePicture(frame.colorB, "frame.colorB");
}

void holdSegment(Segment& segment, Holding& holding) {
    using namespace controls;
    holding.hold(segment.level, kSegmentLevel, "level");
    holding.onThePicture(segment.focusX, "focusX");
    holding.onThePicture(segment.focusY, "focusY");
    holding.hold(segment.deadzone, kSegmentDeadzone, "deadzone");
    holding.hold(segment.followSpeed, kFollowSpeed, "segment followSpeed");
    holding.hold(segment.easeIn, kSegmentEase, "easeIn");
    holding.hold(segment.easeOut, kSegmentEase, "easeOut");
    holding.hold(segment.holdMin, kSegmentHoldSeconds, "holdMin");
    holding.hold(segment.motionBlur, kSegmentMotionBlur, "motionBlur");
    holding.hold(segment.panDuration, kSegmentHoldSeconds, "panDuration");
}

Waypoint decodeWaypoint(const Json& value, Holding& holding) {
    json::requireObject(value, "waypoint");
    Waypoint waypoint{json::requiredDouble(value, "t"), json::requiredDouble(value, "x"),
                      json::requiredDouble(value, "y")};
    holding.onThePicture(waypoint.x, "waypoint x");
    holding.onThePicture(waypoint.y, "waypoint y");
    return waypoint;
}

// "seg_" + the start in whole milliseconds; a start whose milliseconds are no 64-bit integer has no id,
// and such a segment is unreadable.
std::string defaultSegmentId(double start) {
    const double milliseconds = std::trunc(start * 1000);
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (!std::isfinite(milliseconds) || milliseconds < -kLimit || milliseconds >= kLimit)
        throw json::DecodeError("segment start " + std::to_string(start) + " gives no id");
    return "seg_" + std::to_string(static_cast<int64_t>(milliseconds));
}

Segment decodeSegment(const Json& value, Holding& holding) {
    json::requireObject(value, "segment");
    Segment segment;
    std::optional<std::string> id = json::optionalString(value, "id");
    segment.start = json::requiredDouble(value, "start");
    segment.end = json::requiredDouble(value, "end");
    visitFields(segment, FieldReader{value});
    if (const Json* waypoints = json::field(value, "waypoints"))
        segment.waypoints = readLossy<Waypoint>(*waypoints, "waypoints",
                                                [&](const Json& element) { return decodeWaypoint(element, holding); });
    holding.holdId(id);
    segment.id = id ? std::move(*id) : defaultSegmentId(segment.start);
    holdSegment(segment, holding);
    return segment;
}

Json encodeSegment(Segment segment) {
    Json object{{"id", segment.id}, {"start", segment.start}, {"end", segment.end}};
    visitFields(segment, FieldWriter{object});
    Json waypoints = Json::array();
    for (const auto& waypoint : segment.waypoints)
        waypoints.push_back({{"t", waypoint.t}, {"x", waypoint.x}, {"y", waypoint.y}});
    object["waypoints"] = std::move(waypoints);
    return object;
}

}  // namespace

EditDocument EditDocument::decode(std::string_view text) {
    const Json object = json::parse(text);
    json::requireObject(object, "edit document");
    EditDocument document;
    Holding holding;
    visitFields(document, FieldReader{object});
    holdSettings(document, holding);
    if (const Json* segments = json::field(object, "segments"))
        document.segments = readLossy<Segment>(*segments, "segments",
                                               [&](const Json& element) { return decodeSegment(element, holding); });
    holding.log();
    return document;
}

std::expected<std::string, std::string> EditDocument::encode(const EditDocument& document) {
    EditDocument copy = document;  // the field lists take mutable records
    Json object = Json::object();
    visitFields(copy, FieldWriter{object});
    if (document.segments) {
        Json segments = Json::array();
        for (const auto& segment : *document.segments) segments.push_back(encodeSegment(segment));
        object["segments"] = std::move(segments);
    }
    try {
        return json::prettySorted(object);
    } catch (const json::EncodeError& error) {
        return std::unexpected(std::string(error.what()));
    }
}

}  // namespace tavix
