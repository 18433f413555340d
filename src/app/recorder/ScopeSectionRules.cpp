/*
 * Computes the scope section's decisions and texts as pure functions of their arguments. Each
 * switch names all three kinds and, after it, returns the display kind's value for any value
 * outside them.
 */
#include "app/recorder/ScopeSectionRules.h"

#include "base/text/TextFormat.h"

namespace tavix::app {

// A kind that already has its pick runs no steps. A picked window leaves the list as it was, and a
// picked region is not reselected.
ScopeKindSteps selectScopeKindSteps(ScopeSelection::Kind kind, bool windowPicked, bool regionPicked) {
    switch (kind) {
        case ScopeSelection::Kind::display:
            return {};
        case ScopeSelection::Kind::window:
            if (windowPicked) return {};
            return {.fetchWindows = true, .openWindowList = true};
        case ScopeSelection::Kind::region:
            return {.pickRegion = !regionPicked};
    }
    return {};
}

std::string scopeKindIconName(ScopeSelection::Kind kind) {
    switch (kind) {
        case ScopeSelection::Kind::display:
            return "display";
        case ScopeSelection::Kind::window:
            return "window";
        case ScopeSelection::Kind::region:
            return "region-dashed";
    }
    return "display";
}

std::string windowPickerHeaderText(const std::optional<CaptureScope::WindowChoice>& picked) {
    if (!picked) return "选择一个窗口";
    return picked->appName + " · " + picked->title;
}

double windowListChevronDegrees(bool listOpen) { return listOpen ? 0 : -90; }

std::string windowSizeText(const Rect& frame) {
    // The casts cut toward zero, so a frame of 640.7 by 480.2 shows as "640×480".
    return text::formatText("%lld×%lld", static_cast<long long>(frame.width), static_cast<long long>(frame.height));
}

std::string regionSizeText(const std::optional<Rect>& region, std::optional<double> mainScreenScale) {
    if (!region) return "还没框选";
    const double scale = mainScreenScale.value_or(kScaleWithoutMainScreen);
    // The scaling happens before the cut: a 400.5 by 300 point region at scale 2 shows as "801 ×
    // 600", and without a scale 2.0 is used.
    return text::formatText("%lld × %lld", static_cast<long long>(region->width * scale),
                            static_cast<long long>(region->height * scale));
}

std::string regionButtonText(bool regionPicked) { return regionPicked ? "重新框选" : "框选…"; }

}  // namespace tavix::app
