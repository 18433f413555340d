// Whether the screens of an X display can be recorded: what stands for the screen-recording
// permission of other desktops. A session without an X display (Wayland alone, or none) cannot be.
// Thread: any; each call opens a connection of its own and closes it.
#pragma once

#include <optional>

namespace tavix::x11 {

// The display ($DISPLAY when null) answers, offers MIT-SHM and RandR 1.5, and has a monitor.
bool displayCanBeRecorded(const char* display = nullptr);

// The display's monitors, as the capture would offer them; nothing when the display cannot be reached
// or does not speak RandR 1.5.
std::optional<size_t> countRecordableMonitors(const char* display = nullptr);

}  // namespace tavix::x11
