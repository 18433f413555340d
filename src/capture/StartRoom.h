// The room a recording needs on its library's disk to start: the margin its disk watch keeps for what the
// recorders write until they have stopped (PackageWatch), what the recorders already hold for their files, and the
// room for its final meta.json when that could not be kept (OpenPackageFolder). A recording started without it
// would be stopped by its disk watch at once, before it kept anything, and might leave a package without its
// index: the start is refused instead, in the same words however little is missing.
// Thread: any; one look at the disk through the folder's descriptor.
#pragma once

#include "capture/OpenPackageFolder.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tavix {

// The user's text when the disk of `folder` has less room than a start needs with this watch margin and these
// unwritten bytes; nothing when it has enough, or when the disk does not say.
std::optional<std::string> startRoomRefusal(const OpenPackageFolder& folder, int64_t marginBytes,
                                            int64_t unwrittenBytes);

}  // namespace tavix
