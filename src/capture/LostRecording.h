// Whether a recording is still there at its stop: its package folder may have been deleted (or moved to another
// disk) while it was recorded, or the screen.mov in it deleted (what was written went with them, though the
// writers never noticed). Then the recording is lost, and the user is told that and why, not that an index file
// could not be written. A folder moved on its disk is not lost: the recorder finishes it where it is now.
// Thread: any; reads the file system through the folder's descriptor.
#pragma once

#include "capture/PackageWhereabouts.h"

#include <optional>
#include <string>

namespace tavix {

// The user's text when the package folder open as folderFd is gone or its screen.mov is; nothing while both are
// there. where: the folder's whereabouts now (locatePackage).
std::optional<std::string> lostRecordingReason(int folderFd, const PackageWhereabouts& where);

}  // namespace tavix
