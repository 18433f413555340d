// One recorded input event, as stored in one line of events.jsonl.
// Value type. Times are seconds after the recording's time origin; x and y are fractions of the
// captured area, origin top-left.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavix {

struct RecordedEvent {
    enum class Kind { click, up, move, scroll, key, appChange, gap, zoomIn, zoomOut };
    enum class Button { left, right, other };

    double t = 0;
    Kind type = Kind::move;
    std::optional<double> x;
    std::optional<double> y;
    std::optional<Button> button;
    std::optional<int64_t> clickCount;
    std::optional<double> scrollDX;
    std::optional<double> scrollDY;
    std::optional<std::string> combo;
    std::optional<std::string> app;
    std::optional<std::string> reason;

    bool operator==(const RecordedEvent&) const = default;

    static std::string_view rawValue(Kind kind);
    static std::optional<Kind> kindFromRaw(std::string_view raw);
    static std::string_view rawValue(Button button);
    static std::optional<Button> buttonFromRaw(std::string_view raw);
};

}  // namespace tavix
