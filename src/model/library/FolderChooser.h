// Asks the user for a folder. The interface layer implements it with its folder dialog; tests use a
// scripted one. Thread: main thread; chooseFolder runs modally and returns when the user answered.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tavix {

struct FolderRequest {
    std::filesystem::path startIn;  // the folder shown first
    std::string prompt;             // the confirming button's text
    std::string message;            // the explanation shown above the folders
    bool canCreateFolders = true;
};

class FolderChooser {
public:
    virtual ~FolderChooser() = default;
    // The confirmed folder, or nothing when the user cancelled.
    virtual std::optional<std::filesystem::path> chooseFolder(const FolderRequest& request) = 0;
};

}  // namespace tavix
