// The command functions of the command-line mode. Each prints its report through ReportOutput
// and gives the process exit code: 0 passed or done, 1 failed.
// Thread: main thread; the QCoreApplication exists.
#pragma once

#include "cli/CommandArguments.h"

namespace tavix::cli {

int testPairing();
int testDecodeResilience();
int testPersist();
int testWindowFrames();
// Need the headless OpenGL context.
int testCamera();
int testExportClone();

// "--dump-effects": resolves and loads the package, then prints the effect report.
int dumpEffectsCommand(const Arguments& args);

}  // namespace tavix::cli
