// Where the scrubber draws the recording: a strip 22 pt high that maps the whole recording onto its width.
// Every shape is placed by its top-left corner in the strip's own points (x right, y down):
//   track    full width × 5 at y 8;
//   block    one per zoom segment, from its start to its end, at least 2 pt wide, at y 8, 5 high;
//   dot      one per click, 3.5 across, centred on its time, at y 16 (just below the track);
//   tick     one per zoom mark, 1.5 × 9, starting at its time, at y 2 (across the track's upper part);
//   knob     9 across, centred on the playhead, at y 6 (on the track's centre line).
// A width below 1 pt counts as 1 and a duration below 0.01 s as 0.01 s, so nothing divides by zero; times
// before 0 or after the duration sit at the left or right end.
// Pure; any thread. Times are seconds.
#pragma once

namespace tavix {

class ScrubberLayout {
public:
    static constexpr double kHeight = 22;
    static constexpr double kTrackTop = 8;
    static constexpr double kTrackHeight = 5;
    static constexpr double kCornerRadius = 2;  // of the track and the blocks
    static constexpr double kMinimumBlockWidth = 2;
    static constexpr double kDotDiameter = 3.5;
    static constexpr double kDotTop = 16;
    static constexpr double kTickWidth = 1.5;
    static constexpr double kTickHeight = 9;
    static constexpr double kTickTop = 2;
    static constexpr double kKnobDiameter = 9;
    static constexpr double kKnobTop = 6;
    static constexpr double kMinimumWidth = 1;
    static constexpr double kMinimumDuration = 0.01;

    ScrubberLayout(double widthPoints, double durationSeconds);

    double width() const { return width_; }
    double duration() const { return duration_; }

    // The share of the recording before t, 0...1.
    double fraction(double t) const;
    // Where t lies across the strip, 0...width.
    double x(double t) const { return width_ * fraction(t); }
    // The time under a pointer at x (not clamped: the controller clamps what it seeks to).
    double time(double pointerX) const { return duration_ * (pointerX / width_); }

    struct Span {
        double left;
        double width;
        bool operator==(const Span&) const = default;
    };
    Span block(double start, double end) const;
    double dotLeft(double t) const { return x(t) - kDotDiameter / 2; }
    double tickLeft(double t) const { return x(t); }
    double knobLeft(double t) const { return x(t) - kKnobDiameter / 2; }

private:
    double width_;
    double duration_;
};

}  // namespace tavix
