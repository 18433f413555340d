// Texts that show every field of a picture setting with its value, for self-checks that compare two
// renderers' settings: two values describe alike exactly when they are equal (numbers in their
// shortest form that reads back to the same value, flags as true or false).
// Pure; any thread.
#pragma once

#include "model/Geometry.h"
#include "model/effects/CameraEase.h"
#include "model/settings/Camera3DSettings.h"
#include "model/settings/CursorSettings.h"
#include "model/settings/FrameStyle.h"
#include "model/settings/PiPSettings.h"
#include "model/settings/RippleSettings.h"

#include <string>

namespace tavix::cli {

std::string describe(double value);
std::string describe(float value);
std::string describe(bool value);
std::string describe(Float2 value);
std::string describe(CameraEase value);
std::string describe(const RippleSettings& value);
std::string describe(const CursorSettings& value);
std::string describe(const FrameStyle& value);
std::string describe(const Camera3DSettings& value);
std::string describe(const PiPSettings& value);

}  // namespace tavix::cli
