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
    enum class Kind : uint8_t { click, up, move, scroll, key, appChange, gap, zoomIn, zoomOut };
    enum class Button : uint8_t { left, right, other };

    // Members are laid out for size (a one-hour recording holds ~450,000 of these); the line's key
    // order is the encoder's business.
    double t = 0;
    Kind type = Kind::move;
    std::optional<Button> button;
    std::optional<double> x;
    std::optional<double> y;
    std::optional<int64_t> clickCount;
    std::optional<double> scrollDX;
    std::optional<double> scrollDY;
    std::optional<std::string> combo;
    std::optional<std::string> app;
    std::optional<std::string> reason;

    bool operator==(const RecordedEvent&) const = default;

    // Pointer positions the recorder writes lie in 0..1; it takes points this far outside the captured
    // area onto its edge.
    static constexpr double kPositionTolerance = 0.001;

    // What is wrong with the event's numbers for a recorded event, or nothing: its time must be finite,
    // x and y must lie on the captured area (0..1 within kPositionTolerance) and the scroll deltas must
    // be finite. A line whose numbers are wrong is garbage, like one cut off; the text is technical.
    std::optional<std::string> implausibleValue() const;

    static std::string_view rawValue(Kind kind);
    static std::optional<Kind> kindFromRaw(std::string_view raw);
    static std::string_view rawValue(Button button);
    static std::optional<Button> buttonFromRaw(std::string_view raw);
};

}  // namespace tavix
