// What the recording page's scope section ("录哪儿") decides, as plain functions of the selection: the steps
// a tab runs, the picker header's text and chevron, a window row's size and the region row's texts.
// Thread: any; pure.
#pragma once

#include "app/state/ScopeSelection.h"
#include "model/CaptureScope.h"
#include "model/Geometry.h"

#include <optional>
#include <string>

namespace tavix::app {

// The steps a tab's tap runs after setting the kind (the same steps when the tab is already selected).
struct ScopeKindSteps {
    bool pickRegion = false;    // start the interactive region selection
    bool fetchWindows = false;  // refresh the window list
    bool openWindowList = false;
    bool operator==(const ScopeKindSteps&) const = default;
};
ScopeKindSteps selectScopeKindSteps(ScopeSelection::Kind kind, bool windowPicked, bool regionPicked);

// A tab's icon (qml/icons): "display", "window", "region-dashed".
std::string scopeKindIconName(ScopeSelection::Kind kind);

// The scale a region's size is shown with when no main screen can be read.
inline constexpr double kScaleWithoutMainScreen = 2.0;

// The picker header: "选择一个窗口" without a pick, else "appName · title".
std::string windowPickerHeaderText(const std::optional<CaptureScope::WindowChoice>& picked);
// The chevron's turn in degrees: pointing right (-90) while the list is closed, down (0) while open.
double windowListChevronDegrees(bool listOpen);
// A window row's size: the frame's width and height in points, cut to whole numbers: "640×480".
std::string windowSizeText(const Rect& frame);
// The region row's size: "还没框选" without a region, else its size in pixels, points × the main screen's
// scale (kScaleWithoutMainScreen without one) cut to whole numbers: "800 × 600".
std::string regionSizeText(const std::optional<Rect>& region, std::optional<double> mainScreenScale);
// The region row's button: "框选…" without a region, else "重新框选".
std::string regionButtonText(bool regionPicked);
// Tabs (and their shine) work only while no recording runs; the picker and the region button always do.
inline bool scopeTabsEnabled(bool recording) { return !recording; }

}  // namespace tavix::app
