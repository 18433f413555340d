// Where the recording panel and the camera panel stand on the main screen: the recording panel centred
// 28 points above the bottom of the usable area (top left, 40 points in, for the "--hud-demo" showing), the
// camera panel 32 points in from the bottom-left corner. The usable area is the window manager's work area
// within the monitor, or the whole monitor without one.
// Units: root-window pixels (origin top left, y down); sizes and offsets in points times `scale`, the device
// pixel ratio Qt draws the panels with on that monitor.
// Value functions; any thread.
#pragma once

#include "model/Geometry.h"

#include <optional>

namespace tavix {

enum class PanelSpot { bottomCentre, demoTopLeft, cameraBottomLeft };

struct PanelPlacement {
    static constexpr Size kRecordingPanelPoints{340, 48};
    static constexpr Size kCameraPanelPoints{156, 156};
    static constexpr double kBottomGapPoints = 28;  // recording panel above the bottom edge
    static constexpr double kDemoInsetPoints = 40;  // demo panel from the left and the top edge
    static constexpr double kCameraInsetPoints = 32;

    // The work area within the monitor; the monitor when there is no work area or they do not meet.
    static Rect usableArea(const Rect& monitor, const std::optional<Rect>& workArea);
    // The panel's frame at `spot` of `area`.
    static Rect frame(PanelSpot spot, const Rect& area, double scale);
};

}  // namespace tavix
