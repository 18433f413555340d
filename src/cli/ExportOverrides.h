// The picture options of "--export": "--frame", "--ease", "--3d" with "--fov/--yaw/--pitch/--roll",
// "--sys-vol", "--mic-vol", "--no-ripple", "--no-auto", "--cursor", "--ripple", "--pip-shadow".
// A value that is missing, not a number or not a known name leaves its setting as it was; a number
// beyond its setting's range is held to it (angles to the camera's, volumes to 0..2, the shadow to 0..1).
// Thread: any. Pure over the argument list.
#pragma once

#include "cli/CommandArguments.h"
#include "render/RendererSettings.h"

namespace tavix::cli {

// Writes the overrides into settings. Returns true when "--no-auto" asks for the recorded zoom
// marks alone instead of the inferred timeline.
bool applyExportOverrides(const Arguments& args, RendererSettings& settings);

}  // namespace tavix::cli
