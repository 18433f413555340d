#include "capture/RegionRefusal.h"

#include "base/text/Numbers.h"
#include "capture/CaptureGeometry.h"

#include <variant>

namespace tavix {
namespace {

using text::formatShortest;

// "x,y w×h" in points, as the command line's range line has it.
std::string rectText(const Rect& rect) {
    return formatShortest(rect.x) + "," + formatShortest(rect.y) + " " + formatShortest(rect.width) + "×" +
           formatShortest(rect.height);
}

}  // namespace

std::optional<std::string> regionWithoutArea(const Rect& region) {
    if (region.width > 0 && region.height > 0) return std::nullopt;
    return "区域没有面积：宽和高都要大于 0（现在是 " + formatShortest(region.width) + "×" +
           formatShortest(region.height) + "），没有录制";
}

std::optional<std::string> unrecordableRegion(const CaptureScope& scope, const std::vector<Screen>& screens) {
    const auto* region = std::get_if<CaptureScope::Region>(&scope.value);
    if (!region) return std::nullopt;
    if (auto refusal = regionWithoutArea(region->rect)) return refusal;
    const std::optional<Screen> display = captureDisplay(scope, screens);
    if (!display || !intersectionOf(region->rect, display->frame).isEmpty()) return std::nullopt;
    return "区域不在屏幕上：区域 " + rectText(region->rect) + " 和显示器 " + rectText(display->frame) +
           " 没有重叠，没有录制";
}

}  // namespace tavix
