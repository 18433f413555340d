// "--test-window-frames": converts every visible window's frame into global screen space and
// requires each result to touch a screen; also says whether the screen layout can tell a flip
// against the primary screen's top from a flip against the top of all screens.
// Thread: main thread, synchronous.
#pragma once

#include "model/geometry/WindowSystem.h"

namespace tavix::cli {

// Prints the report for the desktop `system` describes; gives the exit code (0 passed).
int runWindowFramesDiagnostic(const WindowSystem& system);

}  // namespace tavix::cli
