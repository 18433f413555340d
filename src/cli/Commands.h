// The command functions of the command-line mode. Each prints its report through ReportOutput
// and gives the process exit code: 0 passed or done, 1 failed.
// Thread: main thread; the QCoreApplication exists.
#pragma once

#include "cli/CommandArguments.h"
#include "model/Geometry.h"

#include <optional>
#include <string>

namespace tavix::cli {

int testPairing();
int testDecodeResilience();
int testPersist();
// Needs the compositor: the editor controller builds its renderer state only where it can run.
int testEditRoundtrip();
int testWindowFrames();
// Need the headless OpenGL context.
int testCamera();
int testExportClone();

// "--camera-check": the camera access status and the cameras there are; always 0.
int cameraCheck();

// "--dump-effects": resolves and loads the package, then prints the effect report.
int dumpEffectsCommand(const Arguments& args);

// "--diag-hotkeys [seconds]": registers the two mark hot keys and counts their presses for the seconds;
// reads its switches "--runloop", "--synthesize" and "--default-keys" from args. Needs the event loop.
int diagHotkeys(double seconds, const Arguments& args);

// "--diag-camera-sync [--package <path>]": opens a package with a camera in an editor controller, plays
// it for six seconds and reports how the camera picture and the narration keep in step. Needs the event
// loop; 1 only without a package or when opening fails.
int diagCameraSync(const Arguments& args);

// "--smoke-record <scope>": records the main display ("region:x,y,w,h": that region of it) while moving
// the pointer to three known points, then checks the picture size and the recorded pointer positions.
// Moves the real pointer and puts it back. Needs the event loop.
int smokeRecord(const std::string& scopeText);

// "--diag-static-tail <seconds> [--region x,y,w,h]": records the main display (or the region of it) for
// the seconds and checks that screen.mov lasts as long as the recording. Needs the event loop.
int diagStaticTail(double seconds, std::optional<Rect> region);

// "--diag-window-resize <application> [seconds]": records the first window whose application name holds
// the text (any case) for the seconds and checks that the capture followed its size. Needs the event loop.
int diagWindowResize(double seconds, const std::string& appName);

// "--export <path>": renders the package into an MP4 file at the path, printing its progress.
int runExport(const std::string& to, const Arguments& args);

}  // namespace tavix::cli
