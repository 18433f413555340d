// The curve of each CameraEase: eased progress for a linear progress t.
// Pure; any thread.
#pragma once

#include "model/effects/CameraEase.h"

namespace tavix {

// t is clamped to [0, 1]. Every curve starts at 0 and ends at 1; springy overshoots to about 1.06.
double value(CameraEase ease, double t);

}  // namespace tavix
