// "--dump-effects": what the effect engine makes of one recording package, ending with the ten
// camera-motion criteria. Read-only: the package is never changed.
// Thread: main thread, synchronous; prints through ReportOutput.
#pragma once

#include "cli/CameraMotionCriteria.h"
#include "cli/CommandArguments.h"
#include "model/RecordingProject.h"
#include "model/effects/CameraTrack.h"

#include <string>
#include <vector>

namespace tavix::cli {

// Prints the report for a loaded project with the report options of args ("--gate", "--ease",
// "--3d", "--fov", "--yaw", "--pitch", "--ease-profile"); gives the exit code: 1 only under
// "--gate" with a failed criterion or no segment at all.
int dumpEffects(const RecordingProject& project, const Arguments& args);

// The segment table's last column: how segment i is reached from the one before it.
std::string relationToPrevious(const std::vector<ZoomSegment>& segments, size_t i);

// Where the 3D camera stands for a mark at picture x: |yawAmplitude| scaled by a smooth step of
// the mark's distance from the centre (full yaw from a quarter of the picture off centre on).
double markYaw(double x, double yawAmplitude);

// The part of the recorded picture a pose shows (picture aspect = output aspect = aspect); the
// whole picture when the pose cannot be solved or projected.
Viewport viewportBox(const CameraPose& pose, double aspect);

}  // namespace tavix::cli
