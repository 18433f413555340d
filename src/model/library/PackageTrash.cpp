/*
 * Moves an item into the freedesktop trash through Qt, then confirms the result on disk.
 * moveFolderToTrash first makes sure the home trash and its "files" and "info" folders exist, then
 * calls QFile::moveToTrash, then passes the source and the path Qt reports to landedInTrash. That
 * check accepts the move only when the source is gone and the reported path lies directly in a
 * "files" folder of a trash it recognizes.
 */
#include "model/library/PackageTrash.h"

#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tavix {
namespace {

bool pathExists(const std::filesystem::path& path) {
    struct stat info {};
    // lstat does not follow links, so a dangling link still counts as existing.
    return ::lstat(path.c_str(), &info) == 0;
}

std::expected<void, std::string> makePrivateFolder(const std::filesystem::path& folder) {
    // An existing folder is accepted as it is: its mode is not changed to 0700. stat then follows
    // links, so a link to a folder also passes.
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
        struct stat info {};
        if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return {};
    }
    return std::unexpected("cannot create " + folder.string() + ": " + std::strerror(errno));
}

std::expected<void, std::string> ensureHomeTrash(const std::filesystem::path& trash) {
    std::error_code error;
    // Only the parents are made with default modes; the trash and its two subfolders go through
    // makePrivateFolder.
    std::filesystem::create_directories(trash.parent_path(), error);
    if (error) return std::unexpected("cannot create " + trash.parent_path().string() + ": " + error.message());
    for (const auto& folder : {trash, trash / "files", trash / "info"})
        if (auto made = makePrivateFolder(folder); !made) return made;
    return {};
}

bool isTrashFolder(const std::filesystem::path& folder, const std::filesystem::path& homeTrash) {
    std::error_code error;
    // When either path cannot be checked, equivalent yields false and the folder names decide.
    if (std::filesystem::equivalent(folder, homeTrash, error)) return true;
    const std::string uid = std::to_string(::getuid());
    const std::string name = folder.filename().string();
    // With uid 1000 this matches ".Trash-1000"; the next line matches ".Trash/1000".
    if (name == ".Trash-" + uid) return true;
    return name == uid && folder.parent_path().filename() == ".Trash";
}

}  // namespace

std::filesystem::path homeTrashFolder() {
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return std::filesystem::path(dataHome.toStdString()) / "Trash";
}

bool landedInTrash(const std::filesystem::path& source, const std::filesystem::path& reported,
                   const std::filesystem::path& homeTrash) {
    // A move that left the source behind or reported a path that is not there counts as failed.
    if (reported.empty() || pathExists(source) || !pathExists(reported)) return false;
    // Normalizing first removes "." and ".." segments, so the parent read here is the real
    // containing folder.
    const std::filesystem::path files = reported.lexically_normal().parent_path();
    return files.filename() == "files" && isTrashFolder(files.parent_path(), homeTrash);
}

std::expected<std::filesystem::path, std::string> moveFolderToTrash(const std::filesystem::path& item) {
    const std::filesystem::path homeTrash = homeTrashFolder();
    if (auto ready = ensureHomeTrash(homeTrash); !ready) return std::unexpected(ready.error());
    QFile file(QString::fromStdString(item.string()));
    if (!file.moveToTrash()) return std::unexpected(file.errorString().toStdString());
    // After a successful moveToTrash, fileName() holds the item's new path inside the trash.
    const std::filesystem::path reported = file.fileName().toStdString();
    if (!landedInTrash(item, reported, homeTrash))
        return std::unexpected("the item did not arrive in the trash; it is now at \"" + reported.string() + "\"");
    return reported;
}

}  // namespace tavix
