#include "capture/RegionDrag.h"

#include <cmath>
#include <cstdint>

namespace tavix {

void RegionDrag::press(Point view) {
    start_ = view;
    current_ = view;
    tracking_ = true;
}

void RegionDrag::move(Point view) {
    if (tracking_) current_ = view;
}

std::optional<Rect> RegionDrag::dragged() const {
    if (!start_ || !current_) return std::nullopt;
    return Rect{std::min(start_->x, current_->x), std::min(start_->y, current_->y), std::abs(current_->x - start_->x),
                std::abs(current_->y - start_->y)};
}

std::optional<Rect> RegionDrag::selection() const {
    const std::optional<Rect> rect = dragged();
    if (!rect || rect->width < kMinDragPoints || rect->height < kMinDragPoints) return std::nullopt;
    return rect;
}

std::optional<Rect> RegionDrag::release() {
    const std::optional<Rect> rect = tracking_ ? selection() : std::nullopt;
    tracking_ = false;
    if (!rect) return std::nullopt;
    return Rect{rect->x + screen_.frame.minX(), rect->y + screen_.frame.minY(), rect->width, rect->height};
}

std::string RegionDrag::labelText(const Rect& selection, double scale) {
    const auto pixels = [scale](double points) { return std::to_string(int64_t(std::trunc(scale * points))); };
    return pixels(selection.width) + " × " + pixels(selection.height);
}

Rect RegionDrag::labelBox(const Rect& selection, Size textSize) const {
    const double width = textSize.width + 2 * kLabelPadX;
    const double height = textSize.height + 2 * kLabelPadY;
    double y = selection.maxY() + kLabelGap;
    if (screen_.frame.height < y + textSize.height + kLabelGap) y = selection.minY() - textSize.height - 2 * kLabelGap;
    return {selection.minX(), y, width, height};
}

}  // namespace tavix
