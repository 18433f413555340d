/*
 * Renders settings as text by composing per-type describe overloads: numbers go through shortest
 * round-trip formatting, and each settings struct becomes a record of name: value pairs in a fixed
 * field order, so equal settings yield identical strings and the first differing field is visible
 * in the text.
 */
#include "cli/SettingsDescription.h"

#include "base/text/Numbers.h"

#include <charconv>
#include <initializer_list>
#include <utility>

namespace tavix::cli {
namespace {

// Four components in r, g, b, a order, each through the describe overload for its own type,
// bracketed like a record without names.
std::string describeColour(const Rgba& c) {
    return "(" + describe(c.r) + ", " + describe(c.g) + ", " + describe(c.b) + ", " + describe(c.a) + ")";
}

// "Type(name: value, ...)".
std::string record(const char* type, std::initializer_list<std::pair<const char*, std::string>> fields) {
    // The separator is added before every field but the first; an empty field list gives "Type()".
    std::string text = std::string(type) + "(";
    bool first = true;
    for (const auto& [name, value] : fields) {
        if (!first) text += ", ";
        first = false;
        text += std::string(name) + ": " + value;
    }
    return text + ")";
}

}  // namespace

// Delegates to the shared shortest formatter so a double's text reads back to the same value.
std::string describe(double value) { return text::formatShortest(value); }

std::string describe(float value) {
    char buffer[64];
    // to_chars without a format yields the shortest text that reads back as the same float, e.g.
    // 0.1f gives "0.1" rather than its double expansion; a failed conversion gives "?".
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

std::string describe(bool value) { return value ? "true" : "false"; }

std::string describe(Float2 value) { return "(" + describe(value.x) + ", " + describe(value.y) + ")"; }

std::string describe(CameraEase value) { return std::string(rawValue(value)); }

// Field names and their order here form the text two settings are compared by; changing them
// changes every description but still gives equal settings equal text.
std::string describe(const RippleSettings& v) {
    return record("RippleSettings", {{"style", describe(rawValue(v.style))},
                                     {"size", describe(v.size)},
                                     {"duration", describe(v.duration)},
                                     {"color", describeColour(v.color)},
                                     {"opacity", describe(v.opacity)},
                                     {"stroke", describe(v.stroke)},
                                     {"enabled", describe(v.enabled)}});
}

std::string describe(const CursorSettings& v) {
    return record("CursorSettings", {{"visible", describe(v.visible)},
                                     {"style", std::string(rawValue(v.style))},
                                     {"scale", describe(v.scale)},
                                     {"smoothing", describe(v.smoothing)},
                                     {"smoothingWindow", describe(v.smoothingWindow)},
                                     {"clickShrink", describe(v.clickShrink)}});
}

// The frame's colours go through describeColour, so each component keeps its float shortest form.
std::string describe(const FrameStyle& v) {
    return record("FrameStyle", {{"enabled", describe(v.enabled)},
                                 {"background", std::string(rawValue(v.background))},
                                 {"padding", describe(v.padding)},
                                 {"cornerRadius", describe(v.cornerRadius)},
                                 {"shadow", describe(v.shadow)},
                                 {"colorA", describeColour(v.colorA)},
                                 {"colorB", describeColour(v.colorB)}});
}

std::string describe(const Camera3DSettings& v) {
    return record("Camera3DSettings", {{"enabled", describe(v.enabled)},
                                       {"fov", describe(v.fov)},
                                       {"yaw", describe(v.yaw)},
                                       {"pitch", describe(v.pitch)},
                                       {"roll", describe(v.roll)}});
}

// Center is a Float2 and prints as a bracketed pair inside the record.
std::string describe(const PiPSettings& v) {
    return record("PiPSettings", {{"enabled", describe(v.enabled)},
                                  {"shape", std::string(rawValue(v.shape))},
                                  {"size", describe(v.size)},
                                  {"center", describe(v.center)},
                                  {"cornerRadius", describe(v.cornerRadius)},
                                  {"border", describe(v.border)},
                                  {"shadow", describe(v.shadow)},
                                  {"mirrored", describe(v.mirrored)}});
}

}  // namespace tavix::cli
