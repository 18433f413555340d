// The drag rules of one region-selector overlay, apart from any window: where the drag began and is now,
// whether it counts as a drag (at least kMinDragPoints each way; less is a click, which cancels), the
// rectangle it gives in global screen points, and the size label (text and box) drawn beside it. A drag
// belongs to the monitor it began on: a pointer that runs onto another monitor is held at this one's edge,
// so the outline, the label and the region delivered are the same rectangle, all on this monitor.
//
// Units: view coordinates are points of the overlay's monitor, origin at its bottom-left corner, y up
// (the overlay turns its own window positions into them). Value type; any thread.
#pragma once

#include "model/Geometry.h"
#include "model/geometry/Screen.h"

#include <optional>
#include <string>

namespace tavix {

class RegionDrag {
public:
    static constexpr double kMinDragPoints = 4;  // a smaller drag is a click: it cancels the selection
    // In units of the overlay's drawing (its logical pixels), like the label's font.
    static constexpr double kLabelGap = 6;   // between the rectangle's top and the label box
    static constexpr double kLabelPadX = 6;  // text inset in the label box
    static constexpr double kLabelPadY = 3;

    // `screen`: the monitor the overlay covers (its frame in global points and its backing scale).
    explicit RegionDrag(Screen screen) : screen_(screen) {}

    void press(Point view);
    void move(Point view);  // only while a drag is tracked
    // Ends the drag: the rectangle in global screen points when it is a drag, nothing when it was a click
    // or nothing was pressed (both cancel the selection).
    std::optional<Rect> release();

    bool isTracking() const { return tracking_; }
    // The dragged rectangle in view coordinates, once it is at least kMinDragPoints each way.
    std::optional<Rect> selection() const;

    // The label of a rectangle: the pixel width " × " the pixel height, truncated (scale × points).
    static std::string labelText(const Rect& selection, double scale);
    // The label box (view coordinates) for a text of `textSize` points: above the rectangle, or below it
    // when it would not fit under the top of the overlay; always kept on the overlay. `pointsPerUnit`: the
    // points of one unit of the gap and insets (the overlay's logical pixel), so that they scale as its text.
    Rect labelBox(const Rect& selection, Size textSize, double pointsPerUnit = 1) const;

    const Screen& screen() const { return screen_; }

private:
    std::optional<Rect> dragged() const;
    Point onMonitor(Point view) const;  // held within the monitor

    Screen screen_;
    std::optional<Point> start_;
    std::optional<Point> current_;
    bool tracking_ = false;
};

}  // namespace tavix
