/*
 * Maps event kinds and buttons to and from the texts stored in events.jsonl, using two constant
 * tables that are searched linearly in both directions. It also checks a decoded event's numbers
 * for values no recording holds. Each forward mapping has a fallback text for a value outside its
 * table, and each reverse lookup returns nothing for an unknown text.
 */
#include "model/RecordedEvent.h"

#include <array>
#include <cmath>
#include <utility>

namespace tavix {
namespace {

// One row per Kind case; the array size of 9 must grow with the enum, or rawValue falls back to
// "move" and kindFromRaw refuses the new text.
constexpr std::array<std::pair<RecordedEvent::Kind, std::string_view>, 9> kKinds{{
    {RecordedEvent::Kind::click, "click"},
    {RecordedEvent::Kind::up, "up"},
    {RecordedEvent::Kind::move, "move"},
    {RecordedEvent::Kind::scroll, "scroll"},
    {RecordedEvent::Kind::key, "key"},
    {RecordedEvent::Kind::appChange, "appChange"},
    {RecordedEvent::Kind::gap, "gap"},
    {RecordedEvent::Kind::zoomIn, "zoomIn"},
    {RecordedEvent::Kind::zoomOut, "zoomOut"},
}};

constexpr std::array<std::pair<RecordedEvent::Button, std::string_view>, 3> kButtons{{
    {RecordedEvent::Button::left, "left"},
    {RecordedEvent::Button::right, "right"},
    {RecordedEvent::Button::other, "other"},
}};

}  // namespace

std::optional<std::string> RecordedEvent::implausibleValue() const {
    // Absent coordinates pass; with the 0.001 tolerance x = -0.0005 passes and x = 1.002 fails,
    // and NaN fails both comparisons.
    const auto onTheArea = [](const std::optional<double>& v) {
        return !v || (*v >= -kPositionTolerance && *v <= 1 + kPositionTolerance);
    };
    const auto finite = [](const std::optional<double>& v) { return !v || std::isfinite(*v); };
    if (!std::isfinite(t)) return "t is not finite";
    // An absent coordinate prints as 0 in the message, so only y = 1.5 reads "(0.000000,
    // 1.500000)".
    if (!onTheArea(x) || !onTheArea(y))
        return "position (" + std::to_string(x.value_or(0)) + ", " + std::to_string(y.value_or(0)) +
               ") is off the captured area";
    if (!finite(scrollDX) || !finite(scrollDY)) return "scroll delta is not finite";
    return std::nullopt;
}

std::string_view RecordedEvent::rawValue(Kind kind) {
    for (auto [k, raw] : kKinds)
        if (k == kind) return raw;
    // Reached only for a value not listed in the table.
    return "move";
}

// Exact, case-sensitive match: "Click" gives nothing.
std::optional<RecordedEvent::Kind> RecordedEvent::kindFromRaw(std::string_view raw) {
    for (auto [k, text] : kKinds)
        if (text == raw) return k;
    return std::nullopt;
}

std::string_view RecordedEvent::rawValue(Button button) {
    for (auto [b, raw] : kButtons)
        if (b == button) return raw;
    return "other";
}

std::optional<RecordedEvent::Button> RecordedEvent::buttonFromRaw(std::string_view raw) {
    for (auto [b, text] : kButtons)
        if (text == raw) return b;
    return std::nullopt;
}

}  // namespace tavix
