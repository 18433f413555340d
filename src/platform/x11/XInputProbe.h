// Whether the X server offers XInput 2.2: the input events (raw keys and buttons on the root window)
// that keyboard capture and the hot-key diagnostic rely on. It stands for the accessibility trust of
// other desktops.
// Thread: any.
#pragma once

namespace tavix::x11 {

class XConnection;

// Asks the server for XInput 2.2, the version every XInput user of ours asks for (a connection keeps
// the first version it asked for).
bool hasXInput22(XConnection& connection);

// The same on a connection of its own to `display` ($DISPLAY when null); false without a display.
bool displayHasXInput22(const char* display = nullptr);

}  // namespace tavix::x11
