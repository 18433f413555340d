// Moves a package folder to the freedesktop trash and makes sure it arrived there.
// Thread: main thread (uses Qt's file operations).
#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace tavix {

// Creates the user's trash folder (with its "files" and "info" folders) when missing, moves `item`
// there and checks that the item is gone from its place and now lies in a trash "files" folder.
// Returns where it went, or a description of the failure.
std::expected<std::filesystem::path, std::string> moveFolderToTrash(const std::filesystem::path& item);

// The check after the move: `source` is gone and `reported` exists inside the "files" folder of a
// trash ("<data home>/Trash", "<top>/.Trash-<uid>" or "<top>/.Trash/<uid>").
bool landedInTrash(const std::filesystem::path& source, const std::filesystem::path& reported,
                   const std::filesystem::path& homeTrash);

// "<XDG data home>/Trash".
std::filesystem::path homeTrashFolder();

}  // namespace tavix
