// Which top-level windows belong to Tavix itself. Input on them is not recorded and their areas are
// left out of pictures, so every part that asks uses this one list.
// Thread: implementations answer from any thread (the input monitor asks from its own thread).
#pragma once

#include "model/geometry/WindowSystem.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace tavix {

class OwnWindows {
public:
    virtual ~OwnWindows() = default;

    // The IDs of our top-level windows now; empty when there are none or they cannot be listed.
    virtual std::vector<uint32_t> windowIDs() const = 0;
};

// The visible top-level windows whose owning process is this one (_NET_WM_PID), and the windows the
// application registered (those that do not say their process, such as pop-ups it made itself).
// Thread: any; the registrations are guarded by a lock.
// Owns nothing: the window system must outlive it.
class ProcessWindows final : public OwnWindows {
public:
    explicit ProcessWindows(const WindowSystem& system) : system_(system) {}
    std::vector<uint32_t> windowIDs() const override;

    // A registered window counts as ours, listed or not, until it is unregistered.
    void registerWindow(uint32_t windowID);
    void unregisterWindow(uint32_t windowID);

private:
    const WindowSystem& system_;
    mutable std::mutex lock_;
    std::vector<uint32_t> registered_;
};

}  // namespace tavix
