// How one segment block of the zoom lane is drawn at a scale: its place and width, the opacities that tell
// its state, the ease ramps and the ease-out mark, and its level label.
//
// Units: x and widths in content points (t × pxPerSec from time 0), times in seconds.
// Thread: any (pure).
#pragma once

#include "model/effects/ZoomSegment.h"

#include <QString>

namespace tavix::timeline {

struct SegmentBlockLook {
    // Narrower blocks would be lost under the pointer: every block is at least this wide.
    static constexpr double kMinWidth = 8;
    // The ramps need room to read; the label needs room for "2.0×" beside the left handle.
    static constexpr double kRampsFromWidth = 24;
    static constexpr double kLabelFromWidth = 44;
    static constexpr double kRampMaxShare = 0.45;  // of the block's width, so the two never meet
    static constexpr double kMarkMaxShare = 0.9;
    static constexpr double kMarkMinWidth = 3;

    double x = 0;
    double width = 0;
    double fillOpacity = 0;    // of sky: disabled 0.08, inferred 0.18, hand-made 0.3
    double strokeOpacity = 0;  // of sky when not selected: 0.5 enabled, 0.22 disabled
    bool showsRamps = false;
    double rampInWidth = 0;
    double rampOutWidth = 0;
    bool showsEaseOutMark = false;
    double easeOutMarkX = 0;  // from the block's left edge
    QString label;            // "2.0×", or "" when the block is too narrow
    double labelGrey = 0;     // 0.92 enabled, 0.5 disabled
};

SegmentBlockLook segmentBlockLook(const ZoomSegment& segment, double pxPerSec);

}  // namespace tavix::timeline
