// Asks the user where to save a file. The interface layer implements it with its save dialog;
// tests and the command line use one that answers at once.
// Thread: main thread; chooseSaveFile runs modally and returns when the user answered.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tavix {

struct SaveFileRequest {
    std::string title;         // the dialog's title
    std::string proposedName;  // the file name filled in
    bool canCreateFolders = true;
};

class SaveFileChooser {
public:
    virtual ~SaveFileChooser() = default;
    // The confirmed file, or nothing when the user cancelled.
    virtual std::optional<std::filesystem::path> chooseSaveFile(const SaveFileRequest& request) = 0;
};

}  // namespace tavix
