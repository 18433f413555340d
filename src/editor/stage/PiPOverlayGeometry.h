// Where the stage's picture-in-picture handles lie over the picture-in-picture the compositor draws, and
// what a move or resize drag makes of a pointer position. The stage is W × H points and is the compositor's
// whole output; the settings' centre is in fractions of W and H (origin top-left), their size is the
// picture's height as a fraction of H. A circle is size × H across; a rounded picture is a 16:9 rectangle
// size × H high.
//
// W and H below 1 point count as 1 (in the aspect, the pointer fractions and the resize distances), and a
// handle distance below kMinimumHandleDistance counts as that: a collapsed stage never divides by zero, and
// never writes a centre or size that is not a number.
// Pure; any thread. Points are the stage's, origin top-left.
#pragma once

#include "model/Geometry.h"
#include "model/settings/PiPSettings.h"

namespace tavix {

struct PiPOverlayGeometry {
    static constexpr double kRoundedAspect = 16.0 / 9.0;
    static constexpr double kHandleAngleDegrees = 45;  // from the centre towards the bottom right
    static constexpr double kMinimumSize = 0.1;        // what a resize can make of `size`
    static constexpr double kMaximumSize = 0.45;
    static constexpr double kMinimumHandleDistance = 0.0001;

    double stageWidth = 1;   // W, at least 1
    double stageHeight = 1;  // H, at least 1
    double aspect = 1;       // W / H
    double halfWidth = 0;    // w: half the box's width, a fraction of W
    double halfHeight = 0;   // h: half the box's height, a fraction of H
    Rect box;                // the picture-in-picture's frame
    Point center;            // the box's centre
    Point handle;            // the resize handle's centre

    static PiPOverlayGeometry of(double stageWidth, double stageHeight, const PiPSettings& pip);

    // The centre for a move drag's pointer: the pointer's fractions of the stage, kept so that the box stays
    // inside it (first not below w and h, then not above 1 - w and 1 - h: a box wider than the stage lands
    // on its right edge).
    Float2 movedCenter(Point pointer) const;
    // The size for a resize drag's pointer: scaled so that the handle comes under the pointer, both
    // distances from the centre measured in stage heights, then kept within kMinimumSize...kMaximumSize.
    double resizedSize(double currentSize, Point pointer) const;
};

}  // namespace tavix
