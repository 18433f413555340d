#include "capture/RegionRefusal.h"

#include "base/text/Numbers.h"
#include "capture/CaptureGeometry.h"
#include "model/geometry/ScreenSpaces.h"
#include "platform/media/Encoder.h"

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

// "x,y w×h" in the coordinates the region was picked in: the X screen's top left for a drag on the screen, as typed
// (global points, as the command line's range line has them) for the command line.
std::string rectText(const Rect& global, RegionPickedIn pickedIn, const std::vector<Screen>& screens) {
    if (pickedIn == RegionPickedIn::globalPoints)
        return formatShortest(global.x) + "," + formatShortest(global.y) + " " + formatShortest(global.width) + "×" +
               formatShortest(global.height);
    const Rect onScreen = screenPointsFromGlobal(global, screens);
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
    if (screens.empty()) return std::nullopt;
    const std::string regionText = "区域 " + rectText(region->rect, pickedIn, screens);
    const std::optional<Screen> display = captureDisplay(scope, screens);
    if (!display) return "区域所在的显示器已断开连接：" + regionText + "，没有录制";
    const std::string displayText = "显示器 " + rectText(display->frame, pickedIn, screens);
    const Rect onDisplay = intersectionOf(region->rect, display->frame);
    const double scale = display->backingScaleFactor;
    const double widthPx = onDisplay.width * scale;
    const double heightPx = onDisplay.height * scale;
    // Less than a whole pixel of the screen either way holds nothing of it: as far off the screen as a region beside
    // it.
    if (onDisplay.isEmpty() || widthPx < 1 || heightPx < 1) {
        const std::string overlap = onDisplay.isEmpty()
                                        ? " 没有重叠"
                                        : " 只重叠了 " + roundedText(widthPx) + "×" + roundedText(heightPx) + " 像素";
        return "区域不在屏幕上：" + regionText + " 和" + displayText + overlap + "，没有录制";
    }
    // Told in the pixels it holds, rounded as the picture's size is before it is made even.
    if (evenPixels(onDisplay.width, scale) < media::kHevcSmallestSide ||
        evenPixels(onDisplay.height, scale) < media::kHevcSmallestSide)
        return "区域太小：" + regionText + " 在" + displayText + " 上的" +
               pictureTooSmallText(std::llround(widthPx), std::llround(heightPx)) + "，没有录制";
    return std::nullopt;
}

}  // namespace tavix
