/*
 * Joins the windows the system lists under this process's pid with the hand-registered ones, each
 * ID once. The registrations are a lock-guarded list shared by every caller.
 */
#include "model/geometry/OwnWindows.h"

#include <unistd.h>

#include <algorithm>

namespace tavix {

std::vector<uint32_t> ProcessWindows::windowIDs() const {
    std::vector<uint32_t> ids;
    // A failed listing leaves only the registered IDs.
    if (const std::optional<std::vector<DesktopWindow>> windows = system_.windows()) {
        const int32_t ownPid = static_cast<int32_t>(::getpid());
        for (const DesktopWindow& window : *windows)
            if (window.pid == ownPid) ids.push_back(window.id);
    }
    // The lock covers only registered_, not the system query above.
    std::lock_guard guard(lock_);
    for (const uint32_t id : registered_)
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    return ids;
}

void ProcessWindows::registerWindow(uint32_t windowID) {
    std::lock_guard guard(lock_);
    if (std::find(registered_.begin(), registered_.end(), windowID) == registered_.end())
        registered_.push_back(windowID);
}

void ProcessWindows::unregisterWindow(uint32_t windowID) {
    std::lock_guard guard(lock_);
    std::erase(registered_, windowID);
}

}  // namespace tavix
