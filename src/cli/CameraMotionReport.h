// The effect report's camera-motion section: the camera track listing, the ten criteria with their
// result lines and detail tables, in the report's order.
// Thread: main thread, synchronous; prints through ReportOutput.
#pragma once

#include "cli/CameraMotionCriteria.h"

#include <functional>
#include <string>
#include <vector>

namespace tavix::cli {

// Prints the section and gives the failure entries ("name：detail"), one per failed criterion, in
// order; the advisory speed jump never adds one. targetAt gives the pose's target at a time.
std::vector<std::string> reportCameraMotion(const CameraPathProbe& probe,
                                            const std::function<Float2(double)>& targetAt);

}  // namespace tavix::cli
