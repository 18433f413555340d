// Whether a recording is still there at its stop: its package folder, or the screen.mov in it, may have been
// deleted or moved away while it was recorded (what was written went with them, though the writers never
// noticed). Then the recording is lost, and the user is told that and why, not that an index file could not
// be written.
// Thread: any; reads the file system.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tavix {

// The user's text when the package or its screen.mov is gone; nothing while both are there.
std::optional<std::string> lostRecordingReason(const std::filesystem::path& package);

}  // namespace tavix
