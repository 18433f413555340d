// Shows files and folders in the desktop's file viewer. DesktopFileViewer is the desktop's own; pages take
// it through this interface so that tests can see what would be shown.
// Thread: main thread. Both calls return at once; the viewer appears later, or never (nothing is reported
// back: failures are logged).
#pragma once

#include <filesystem>

namespace tavix {

class FileViewer {
public:
    virtual ~FileViewer() = default;
    // Shows `item` selected in its folder; where that cannot be done, opens the folder holding it.
    virtual void revealItem(const std::filesystem::path& item) = 0;
    // Shows `folder` selected in its parent; where that cannot be done, opens `folder` itself.
    virtual void revealFolder(const std::filesystem::path& folder) = 0;
};

}  // namespace tavix
