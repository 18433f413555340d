#include "capture/RegionRefusal.h"

#include "base/text/Numbers.h"
#include "capture/CaptureGeometry.h"
#include "model/geometry/ScreenSpaces.h"

#include <cmath>
#include <variant>

namespace tavix {
namespace {

using text::formatShortest;

// Beyond this a value is shown as it is: rounding it would change nothing a person reads, or overflow.
constexpr double kLargestRounded = 1e12;

// A value worked out here (a flip, a scale): to hundredths, so that it leaves no tail of digits; never "-0".
std::string roundedText(double value) {
    if (std::abs(value) < kLargestRounded) value = std::round(value * 100) / 100 + 0.0;
    return formatShortest(value);
}

// "x,y w×h" in the coordinates the region was picked in: the primary screen's top left for a drag on the screen,
// as typed (global points, as the command line's range line has them) for the command line.
std::string rectText(const Rect& global, RegionPickedIn pickedIn, double primaryMaxY) {
    if (pickedIn == RegionPickedIn::globalPoints)
        return formatShortest(global.x) + "," + formatShortest(global.y) + " " + formatShortest(global.width) + "×" +
               formatShortest(global.height);
    const Rect onScreen = globalFromWindowList(global, primaryMaxY);  // the flip is its own inverse
    return roundedText(onScreen.x) + "," + roundedText(onScreen.y) + " " + roundedText(onScreen.width) + "×" +
           roundedText(onScreen.height);
}

}  // namespace

std::optional<std::string> regionWithoutArea(const Rect& region) {
    if (region.width > 0 && region.height > 0) return std::nullopt;
    return "区域没有面积：宽和高都要大于 0（现在是 " + formatShortest(region.width) + "×" +
           formatShortest(region.height) + "），没有录制";
}

std::optional<std::string> unrecordableRegion(const CaptureScope& scope, const std::vector<Screen>& screens,
                                              RegionPickedIn pickedIn) {
    const auto* region = std::get_if<CaptureScope::Region>(&scope.value);
    if (!region) return std::nullopt;
    if (auto refusal = regionWithoutArea(region->rect)) return refusal;
    const std::optional<Screen> display = captureDisplay(scope, screens);
    if (!display) return std::nullopt;
    const Rect onDisplay = intersectionOf(region->rect, display->frame);
    const double scale = display->backingScaleFactor;
    // A part that makes no pixel of the picture (whose sides are even) grabs nothing: it is as far off the screen
    // as a region beside it.
    if (!onDisplay.isEmpty() && evenPixels(onDisplay.width, scale) > 0 && evenPixels(onDisplay.height, scale) > 0)
        return std::nullopt;
    const double primaryMaxY = primaryScreenMaxY(screens);
    const std::string overlap = onDisplay.isEmpty() ? " 没有重叠"
                                                    : " 只重叠了 " + roundedText(onDisplay.width * scale) + "×" +
                                                          roundedText(onDisplay.height * scale) + " 像素";
    return "区域不在屏幕上：区域 " + rectText(region->rect, pickedIn, primaryMaxY) + " 和显示器 " +
           rectText(display->frame, pickedIn, primaryMaxY) + overlap + "，没有录制";
}

}  // namespace tavix
