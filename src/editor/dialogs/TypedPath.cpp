/*
 * Turns the text typed into a dialog's field into a path by string rules alone: absolute,
 * home-relative, or relative to the shown folder, then lexically normalised. namesFolderByForm
 * tells whether the text itself marks a folder.
 */
#include "editor/dialogs/TypedPath.h"

#include <algorithm>

namespace tavix {
namespace fs = std::filesystem;

std::optional<fs::path> typedPathTarget(std::string_view typed, const fs::path& shownFolder, const fs::path& home) {
    // all_of over an empty range is true, so "" also gives nothing. Only spaces and tabs count as
    // blanks.
    if (std::all_of(typed.begin(), typed.end(), [](char c) { return c == ' ' || c == '\t'; })) return std::nullopt;
    fs::path target;
    if (typed.starts_with('/')) {
        target = fs::path(typed);
    } else if (typed == "~") {
        target = home;
    } else if (typed.starts_with("~/")) {
        target = home / fs::path(typed.substr(2));
    } else {
        target = shownFolder / fs::path(typed);
    }
    target = target.lexically_normal();
    // "/srv/clips/" and "/srv/clips" are the same folder.
    if (!target.has_filename() && target.has_relative_path()) target = target.parent_path();
    return target;
}

bool namesFolderByForm(std::string_view typed) {
    return typed.ends_with('/') || typed == "~" || typed == "." || typed == "..";
}

}  // namespace tavix
