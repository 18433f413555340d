/*
 * Tracks one press-move-release drag in view points, each position held inside the monitor.
 * selection and labelBox serve the live drawing, and release hands back the rectangle shifted into
 * global points. Move and release count for nothing until a press has come first.
 */
#include "capture/RegionDrag.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tavix {

Point RegionDrag::onMonitor(Point view) const {
    return {std::clamp(view.x, 0.0, screen_.frame.width), std::clamp(view.y, 0.0, screen_.frame.height)};
}

// A press restarts both ends at the same point, so until a move the rectangle is 0×0 and selection
// gives nothing.
void RegionDrag::press(Point view) {
    start_ = onMonitor(view);
    current_ = start_;
    tracking_ = true;
}

void RegionDrag::move(Point view) {
    if (tracking_) current_ = onMonitor(view);
}

std::optional<Rect> RegionDrag::dragged() const {
    if (!start_ || !current_) return std::nullopt;
    return Rect{std::min(start_->x, current_->x), std::min(start_->y, current_->y), std::abs(current_->x - start_->x),
                std::abs(current_->y - start_->y)};
}

std::optional<Rect> RegionDrag::selection() const {
    const std::optional<Rect> rect = dragged();
    // A side under kMinDragPoints, such as a 3×40 drag, is no selection.
    if (!rect || rect->width < kMinDragPoints || rect->height < kMinDragPoints) return std::nullopt;
    return rect;
}

std::optional<Rect> RegionDrag::release() {
    const std::optional<Rect> rect = tracking_ ? selection() : std::nullopt;
    tracking_ = false;
    if (!rect) return std::nullopt;
    // View points become global points by the monitor's frame origin: with minX 1920, a view x of
    // 100 becomes 2020.
    return Rect{rect->x + screen_.frame.minX(), rect->y + screen_.frame.minY(), rect->width, rect->height};
}

std::string RegionDrag::labelText(const Rect& selection, double scale) {
    const auto pixels = [scale](double points) { return std::to_string(int64_t(std::trunc(scale * points))); };
    return pixels(selection.width) + " × " + pixels(selection.height);
}

Rect RegionDrag::labelBox(const Rect& selection, Size textSize, double pointsPerUnit) const {
    const double gap = kLabelGap * pointsPerUnit;
    const double width = textSize.width + 2 * kLabelPadX * pointsPerUnit;
    const double height = textSize.height + 2 * kLabelPadY * pointsPerUnit;
    double y = selection.maxY() + gap;
    // With y up, the box first goes above the top edge; if that passes the monitor's height, it
    // moves under the bottom edge.
    if (screen_.frame.height < y + textSize.height + gap) y = selection.minY() - textSize.height - 2 * gap;
    // A rectangle as high as the monitor leaves room on neither side: the label goes inside it, at the top.
    const double highest = std::max(0.0, screen_.frame.height - height);
    // A negative y falls to the highest spot that still fits; any other y is capped there.
    y = y < 0 ? highest : std::min(y, highest);
    const double x = std::clamp(selection.minX(), 0.0, std::max(0.0, screen_.frame.width - width));
    return {x, y, width, height};
}

}  // namespace tavix
