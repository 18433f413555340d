/*
 * Computes one segment block's drawing at a scale from the segment's range, state, eases and
 * level; every field depends only on the segment and pxPerSec.
 */
#include "editor/timeline/SegmentBlockLook.h"

#include <algorithm>

namespace tavix::timeline {

SegmentBlockLook segmentBlockLook(const ZoomSegment& segment, double pxPerSec) {
    SegmentBlockLook look;
    look.x = segment.start * pxPerSec;
    look.width = std::max(SegmentBlockLook::kMinWidth, (segment.end - segment.start) * pxPerSec);
    // Disabled wins over manual: a disabled hand-made segment still gets 0.08.
    look.fillOpacity = !segment.enabled ? 0.08 : segment.isManual ? 0.3 : 0.18;
    look.strokeOpacity = segment.enabled ? 0.5 : 0.22;
    const double w = look.width;
    if (w > SegmentBlockLook::kRampsFromWidth) {
        // Floored at 0.001 s so an empty segment does not divide by zero.
        const double length = std::max(segment.end - segment.start, 0.001);
        // Ease seconds scaled by the block's points per second: a 200-pt block of 2 s with easeIn
        // 0.5 gives 50 points.
        const double inWidth = w * segment.easeIn / length;
        const double outWidth = w * segment.easeOut / length;
        look.showsRamps = true;
        look.rampInWidth = std::min(inWidth, SegmentBlockLook::kRampMaxShare * w);
        look.rampOutWidth = std::min(outWidth, SegmentBlockLook::kRampMaxShare * w);
        // Tested on the uncapped outWidth, so the mark can sit beyond a ramp capped at 0.45 of the
        // width.
        look.showsEaseOutMark =
            outWidth > SegmentBlockLook::kMarkMinWidth && outWidth < SegmentBlockLook::kMarkMaxShare * w;
        look.easeOutMarkX = w - outWidth;
    }
    if (w > SegmentBlockLook::kLabelFromWidth) look.label = QString::asprintf("%.1f×", segment.level);
    look.labelGrey = segment.enabled ? 0.92 : 0.5;
    return look;
}

}  // namespace tavix::timeline
