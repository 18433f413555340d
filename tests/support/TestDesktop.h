// The desktop the tests' X displays stand on: a bare display (no window manager), openbox, or openbox under
// the xcompmgr compositor, as $TAVIX_TEST_DESKTOP says ("", "openbox" or "openbox+xcompmgr"; scripts/test-env
// reads the same variable). Each private X server gets its own window manager and compositor; tests whose
// expectations differ on a managed or composited desktop ask which one they run on.
// Thread: any (reads the environment).
#pragma once

#include <sys/types.h>

#include <expected>
#include <string>
#include <vector>

namespace tavix::testing {

enum class TestDesktop { bare, openbox, composited };

TestDesktop testDesktop();
inline bool windowManaged() { return testDesktop() != TestDesktop::bare; }
inline bool composited() { return testDesktop() == TestDesktop::composited; }
// A word for file names and messages: "bare", "openbox" or "composited".
const char* testDesktopName();

// Starts the window manager and compositor of testDesktop() on `display` and waits until they have taken the
// screen (the EWMH check window, the _NET_WM_CM_S0 selection). The processes, to stop when the display goes;
// none on a bare desktop.
std::expected<std::vector<pid_t>, std::string> startTestDesktop(const std::string& display);
void stopTestDesktop(const std::vector<pid_t>& processes);

}  // namespace tavix::testing
