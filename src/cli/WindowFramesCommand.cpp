// "--test-window-frames" on the running X display.
#include "cli/CommandDesktop.h"
#include "cli/Commands.h"
#include "cli/WindowFramesDiagnostic.h"

namespace tavix::cli {

int testWindowFrames() {
    const CommandDesktop desktop;
    return runWindowFramesDiagnostic(desktop.windows());
}

}  // namespace tavix::cli
