#include "model/geometry/OwnWindows.h"

#include <unistd.h>

namespace tavix {

std::vector<uint32_t> ProcessWindows::windowIDs() const {
    const std::optional<std::vector<DesktopWindow>> windows = system_.windows();
    if (!windows) return {};
    const int32_t ownPid = static_cast<int32_t>(::getpid());
    std::vector<uint32_t> ids;
    for (const DesktopWindow& window : *windows)
        if (window.pid == ownPid) ids.push_back(window.id);
    return ids;
}

}  // namespace tavix
