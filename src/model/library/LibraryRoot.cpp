/*
 * Works out the default library folder and one canonical spelling for folders. defaultLibraryRoot
 * gathers the home directories, the XDG Videos folder and a temporary folder into
 * DefaultRootSources. defaultRootFrom chooses among them without touching the system, so it can be
 * tested with made-up sources. The result is then standardized.
 */
#include "model/library/LibraryRoot.h"

#include "base/files/TempDir.h"
#include "base/files/UserHome.h"

#include <QStandardPaths>

#include <cstdlib>

namespace tavix {
namespace {

// `path` relative to `base` when it lies inside it.
std::optional<std::filesystem::path> below(const std::filesystem::path& path, const std::filesystem::path& base) {
    // With no $HOME nothing can count as inside it.
    if (base.empty()) return std::nullopt;
    const auto relative = path.lexically_normal().lexically_relative(base.lexically_normal());
    // For /home/u/Videos under /home/u this gives "Videos"; for /mnt/v it gives "../../mnt/v",
    // which is outside, so nothing.
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    return relative;
}

}  // namespace

std::filesystem::path standardizedFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    // When the working directory cannot be read, the folder is kept as given.
    if (error) absolute = folder;
    std::filesystem::path normal = absolute.lexically_normal();
    // lexically_normal keeps a trailing separator as an empty filename; this drops it, while "/"
    // alone has no relative path and stays.
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    return normal;
}

std::filesystem::path defaultRootFrom(const DefaultRootSources& sources) {
    std::filesystem::path candidate;
    const auto& home = sources.userDatabaseHome;
    // A home inside a container folder is skipped for the real Videos folder.
    if (home && home->string().find("/Library/Containers/") == std::string::npos) {
        if (!sources.xdgVideos)
            candidate = *home / "Videos";
        else if (auto inside = below(*sources.xdgVideos, sources.environmentHome))
            candidate = *home / *inside;
        else
            candidate = *sources.xdgVideos;
    } else if (sources.xdgVideos) {
        candidate = *sources.xdgVideos;
    } else {
        candidate = sources.temporary;
    }
    return candidate / "Tavix";
}

std::filesystem::path defaultLibraryRoot() {
    DefaultRootSources sources;
    sources.userDatabaseHome = files::userDatabaseHome();
    if (const char* home = std::getenv("HOME")) sources.environmentHome = home;
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (!videos.isEmpty()) sources.xdgVideos = std::filesystem::path(videos.toStdString());
    auto temporary = files::userTemporaryFolder();
    std::error_code error;
    sources.temporary = temporary ? *temporary : std::filesystem::temp_directory_path(error);
    // Both temporary sources can fail, leaving "/tmp" as the last resort.
    if (sources.temporary.empty()) sources.temporary = "/tmp";
    return standardizedFolder(defaultRootFrom(sources));
}

}  // namespace tavix
