// Shows files and folders in the desktop's file viewer. DesktopFileViewer is the desktop's own; pages take
// it through this interface so that tests can see what would be shown.
// Thread: main thread. Both calls return at once; the viewer appears later, or never: when nothing on the
// desktop could show it, the unavailable handler set at the time of the call runs later on the main thread
// with the folder the user can go to themselves (other failures are logged).
#pragma once

#include <filesystem>
#include <functional>

namespace tavix {

class FileViewer {
public:
    // Given the folder the user was to see: the item's folder for revealItem, the folder for revealFolder.
    using UnavailableHandler = std::function<void(const std::filesystem::path& folder)>;

    virtual ~FileViewer() = default;
    // Shows `item` selected in its folder; where that cannot be done, opens the folder holding it.
    virtual void revealItem(const std::filesystem::path& item) = 0;
    // Shows `folder` selected in its parent; where that cannot be done, opens `folder` itself.
    virtual void revealFolder(const std::filesystem::path& folder) = 0;

    // Each call keeps the handler set when it was made; the handler guards whatever it refers to.
    void setUnavailableHandler(UnavailableHandler handler) { unavailable_ = std::move(handler); }

protected:
    const UnavailableHandler& unavailableHandler() const { return unavailable_; }

private:
    UnavailableHandler unavailable_;
};

}  // namespace tavix
