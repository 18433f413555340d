// Where a path typed into a file dialog's field leads. The dialogs take what the user typed literally:
// "/srv/clips/demo.mp4" is that file, "~/clips" the folder in the home folder, "demo.mp4" or "片段/demo.mp4"
// lie in the folder the dialog shows.
// Thread: any. Pure path work; nothing is looked up on disk.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tavix {

// The path `typed` (UTF-8) names: an absolute one is itself; "~" and "~/…" lie in `home` ("~user" is a
// plain name); anything else lies in `shownFolder`. "." and ".." are resolved by name. Nothing for a text
// that is empty or only blanks.
std::optional<std::filesystem::path> typedPathTarget(std::string_view typed, const std::filesystem::path& shownFolder,
                                                     const std::filesystem::path& home);

// Whether `typed` names a folder by its form alone: it ends with "/", or it is "~", "." or "..".
bool namesFolderByForm(std::string_view typed);

}  // namespace tavix
