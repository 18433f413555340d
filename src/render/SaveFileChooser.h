// Asks the user where to save a file. The interface layer implements it with its save dialog;
// tests and the command line use one that answers at once.
// Thread: main thread; chooseSaveFile runs modally and returns when the user answered.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tavix {

struct SaveFileRequest {
    // Why a file cannot be the answer (the text shown in the dialog, which stays open), or nothing.
    using Refusal = std::function<std::optional<std::string>(const std::filesystem::path& file)>;
    // What the question before an existing file is replaced adds (a warning), or nothing.
    using ReplaceNote = std::function<std::optional<std::string>(const std::filesystem::path& file)>;

    std::string title;         // the dialog's title
    std::string proposedName;  // the file name filled in
    bool canCreateFolders = true;
    Refusal refusal;          // none: any file may be the answer
    ReplaceNote replaceNote;  // none: the question adds nothing
};

class SaveFileChooser {
public:
    virtual ~SaveFileChooser() = default;
    // The confirmed file, or nothing when the user cancelled.
    virtual std::optional<std::filesystem::path> chooseSaveFile(const SaveFileRequest& request) = 0;
};

}  // namespace tavix
