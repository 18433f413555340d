// The closed range each of the editor's controls allows for the setting it changes, in the setting's own
// units. What the editor sets lies within them, so the edit document holds every such number it reads to
// them: a damaged or hand-made edit.json then shows, exports and saves as something the editor could have
// set. The lens angles are Camera3DSettings's; positions and colours lie on the picture (0..1).
#pragma once

#include <algorithm>

namespace tavix::controls {

struct Range {
    double lowest = 0;
    double highest = 0;
    constexpr double hold(double value) const { return std::clamp(value, lowest, highest); }
};

// The selected-segment card's sliders.
inline constexpr Range kSegmentLevel{1.2, 4};        // zoom factor
inline constexpr Range kSegmentEase{0.15, 1.5};      // seconds of the push in and of the pull back
inline constexpr Range kSegmentDeadzone{0.3, 0.92};  // share of the view
inline constexpr Range kSegmentMotionBlur{0, 1};
// No control changes a segment's hold or its pans to waypoints: a segment keeps the program's own, and one
// read is held to a span that keeps the card's minimum length a few seconds.
inline constexpr Range kSegmentHoldSeconds{0, 10};

// The motion panel: the cursor follow speed (also each segment's) and the motion blur strength.
inline constexpr Range kFollowSpeed{0.05, 2};
inline constexpr Range kMotionBlurStrength{0, 2};

// The audio panel: linear gain, 1 = 100 %.
inline constexpr Range kVolume{0, 2};

// The cursor and ripple panel.
inline constexpr Range kCursorScale{1, 3};
inline constexpr Range kCursorSmoothing{0, 1};
inline constexpr Range kCursorSmoothingWindow{0.04, 0.3};  // seconds
inline constexpr Range kClickShrink{0, 0.3};
inline constexpr Range kRippleSize{0.01, 0.045};    // share of the picture height
inline constexpr Range kRippleDuration{0.15, 0.6};  // seconds
inline constexpr Range kRippleOpacity{0.3, 1};

// The picture-in-picture panel (the resize handle holds the size to the same range).
inline constexpr Range kPipSize{0.1, 0.45};
inline constexpr Range kPipCornerRadius{0, 0.5};
inline constexpr Range kPipBorder{0, 0.05};
inline constexpr Range kPipShadow{0, 1};

// The frame panel.
inline constexpr Range kFramePadding{0, 0.2};
inline constexpr Range kFrameCornerRadius{0, 0.05};
inline constexpr Range kFrameShadow{0, 1};

}  // namespace tavix::controls
