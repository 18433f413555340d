#include "render/ExportDestination.h"

#include "base/files/FileAccess.h"
#include "base/files/FileOwnership.h"
#include "base/files/FileProblemText.h"
#include "base/log/Log.h"
#include "model/RecordingPackageFiles.h"
#include "model/export/ExportSettings.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tavix {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 3> kMediaFiles = {package::kScreenFile, package::kMicrophoneFile,
                                                         package::kCameraFile};

// A chain of links longer than this has no end (the system gives up at 40 as well).
constexpr int kMostLinksFollowed = 40;

// The path with every link and ".." resolved, also a link at its end that leads to nothing yet (the file
// is made where it leads), or the reason it cannot be worked out (ELOOP for links that never end).
std::expected<fs::path, std::error_code> resolved(const fs::path& path) {
    std::error_code error;
    fs::path at = fs::absolute(path, error);
    for (int followed = 0; !error && followed <= kMostLinksFollowed; ++followed) {
        at = fs::weakly_canonical(at, error);  // every link of the part that exists
        if (error) break;
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;  // a file, or a new name
        // A link to nothing that exists yet: on to where it leads.
        const fs::path target = fs::read_symlink(at, error);
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    if (!error) error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return std::unexpected(error);
}

// Where `path` lies inside `folder` (relative, not empty), or nothing when it lies outside.
std::optional<fs::path> placeInside(const fs::path& path, const fs::path& folder) {
    const auto [inFolder, inPath] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    if (inFolder != folder.end() || inPath == path.end()) return std::nullopt;
    fs::path relative;
    for (auto part = inPath; part != path.end(); ++part) relative /= *part;
    return relative;
}

// The nearest folder named "*.recording" that `path` lies in, or nothing.
std::optional<fs::path> enclosingPackage(const fs::path& path) {
    for (fs::path folder = path.parent_path(); folder.has_relative_path(); folder = folder.parent_path())
        if (folder.extension() == package::kExtension) return folder;
    return std::nullopt;
}

// The package's own file that `destination` names through a hard link, or nothing.
std::optional<fs::path> packageFileLinkedAs(const fs::path& destination, const fs::path& package) {
    std::error_code error;
    if (!fs::is_regular_file(destination, error)) return std::nullopt;
    const auto options = fs::directory_options::skip_permission_denied;
    for (fs::recursive_directory_iterator it(package, options, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (it->is_regular_file(ignored) && fs::equivalent(destination, it->path(), ignored))
            return fs::relative(it->path(), package, ignored);
    }
    return std::nullopt;
}

ExportError refusedAsPackageFile(const fs::path& name, const fs::path& destination) {
    const bool media = std::find(kMediaFiles.begin(), kMediaFiles.end(), name.string()) != kMediaFiles.end();
    return ExportError::refused(std::string(media ? "不能导出到录制包自己的媒体文件 " : "不能导出到录制包自己的文件 ") +
                                name.string() + "，请换一个位置：" + destination.string());
}

// A place in the exported package: its own file (also a media file a recording step would still write) or
// any other name in it.
ExportError refusedInOwnPackage(const fs::path& inside, const fs::path& where, const fs::path& destination) {
    const bool named = std::distance(inside.begin(), inside.end()) == 1;
    const bool media = named && std::find(kMediaFiles.begin(), kMediaFiles.end(), inside.string()) != kMediaFiles.end();
    std::error_code error;
    if (media || (named && fs::exists(where, error))) return refusedAsPackageFile(inside, destination);
    return ExportError::refused("不能导出到录制包文件夹里，请换一个位置：" + destination.string());
}

// What stands at a path that an export must not replace.
enum class Occupant { folder, device, fifo, socket, link, other };

// What is at `path` (links followed) when it is there and is no regular file; nothing otherwise.
std::optional<Occupant> occupantAt(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return std::nullopt;
    if (S_ISDIR(info.st_mode)) return Occupant::folder;
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return Occupant::device;
    if (S_ISFIFO(info.st_mode)) return Occupant::fifo;
    if (S_ISSOCK(info.st_mode)) return Occupant::socket;
    return Occupant::other;
}

ExportError refusedAsNotAFile(Occupant occupant, const fs::path& destination) {
    const char* what = "一个特殊文件";
    switch (occupant) {
        case Occupant::folder:
            return ExportError::refused("导出位置是一个文件夹，请选择一个文件名：" + destination.string());
        case Occupant::device:
            what = "一个设备";
            break;
        case Occupant::fifo:
            what = "一个管道（FIFO）";
            break;
        case Occupant::socket:
            what = "一个套接字";
            break;
        case Occupant::link:
            what = "一个链接";
            break;
        case Occupant::other:
            break;
    }
    return ExportError::refused(std::string("导出位置是") + what +
                                "，不是普通文件，不能用视频替换它，请换一个文件名：" + destination.string());
}

// A file the user may not write is not replaced either: the rename would need only the folder's permission
// and undo the protection its owner gave the file. The reason is told as it is: the user's own file is
// read-only (they may change that), another user's is theirs to give, and a file marked unchangeable
// (immutable) is so for everyone. Nothing when the file may be written or is not there.
std::optional<ExportError> refusedAsUnwritable(const fs::path& file, const fs::path& destination) {
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT) return std::nullopt;
    const int code = errno;
    TAVIX_LOG("export", error, "destination %s may not be written: %s", file.c_str(), std::strerror(code));
    struct stat info {};
    if (code == EACCES && ::stat(file.c_str(), &info) == 0 && info.st_uid != ::geteuid())
        return ExportError::refused("不能替换 " + destination.string() + "：它属于 " + files::userName(info.st_uid) +
                                    "，你没有写入它的权限，请换一个文件名");
    if (code == EACCES)
        return ExportError::refused("不能替换只读文件 " + destination.string() + "，请换一个文件名，或先允许写入它");
    if (code == EPERM)
        return ExportError::refused("不能替换 " + destination.string() + "：它被设为不可更改，请换一个文件名");
    return ExportError::refused("不能写入 " + destination.string() + "（" + files::fileProblemText(code) +
                                "），请换一个位置");
}

// In a folder with the sticky bit (as /tmp has) only a file's owner, the folder's owner or one who acts as
// every owner may replace a file: another user's file there, even one the user may write, would be refused
// only by the rename at the very end of the export. Nothing when the file may be replaced or is not there.
std::optional<ExportError> refusedAsOthersInStickyFolder(const fs::path& file, const fs::path& folder,
                                                         const fs::path& destination) {
    struct stat held {};
    struct stat holder {};
    if (::stat(file.c_str(), &held) != 0 || ::stat(folder.c_str(), &holder) != 0 || !(holder.st_mode & S_ISVTX))
        return std::nullopt;
    const files::ProcessIdentity who = files::currentProcessIdentity();
    if (who.actsAsEveryOwner || held.st_uid == who.user || holder.st_uid == who.user) return std::nullopt;
    TAVIX_LOG("export", error, "%s belongs to %u in the sticky folder %s", file.c_str(), unsigned(held.st_uid),
              folder.c_str());
    return ExportError::refused("不能替换 " + destination.string() + "：它属于 " + files::userName(held.st_uid) +
                                "，而文件夹 " + folder.string() + " 只允许文件的所有者替换它，请换一个文件名");
}

// The export writes its files into the destination's folder and renames the last one there.
std::optional<ExportError> refusedAsClosedFolder(const fs::path& folder) {
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return std::nullopt;
    const int code = errno;
    TAVIX_LOG("export", error, "folder %s takes no new file: %s", folder.c_str(), std::strerror(code));
    if (code == EACCES || code == EPERM)
        return ExportError::refused("没有在文件夹 " + folder.string() + " 里建立文件的权限，请换一个位置");
    return ExportError::refused("不能在文件夹 " + folder.string() + " 里建立文件（" + files::fileProblemText(code) +
                                "），请换一个位置");
}

// The finished file takes the replaced one's owner and group (as far as this process may give them), then its
// access: its access list and permission bits. It is private while it changes hands, so that bits or a list
// meant for the replaced file's owner and group never apply to others meanwhile, and stays private where its
// access cannot be handed on: it never gives anyone more than the replaced file did. Done on the open file,
// never through a link or another file put in its place: the folder may be one that others write in too.
void handOnOwnerAndAccess(const fs::path& finished, const fs::path& destination, const files::FileOwner& owner,
                          const std::expected<files::FileAccess, int>& access) {
    const int fd = ::open(finished.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat made {};
    if (fd < 0 || ::fstat(fd, &made) != 0 || !S_ISREG(made.st_mode) || made.st_nlink != 1) {
        TAVIX_LOG("export", error, "%s is no longer the file this export wrote: its owner and permissions stay",
                  finished.c_str());
        if (fd >= 0) ::close(fd);
        return;
    }
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        TAVIX_LOG("export", error, "%s could not be made private: %s", finished.c_str(), std::strerror(errno));
    const files::FileOwner given = files::handOnOwnership(fd, owner);
    if (given != owner)
        TAVIX_LOG("export", info, "%s could not keep its owner %u:%u and is now %u:%u's", destination.c_str(),
                  unsigned(owner.user), unsigned(owner.group), unsigned(given.user), unsigned(given.group));
    if (!access) {
        TAVIX_LOG("export", error, "the access of %s could not be read (%s): the new file is its owner's alone",
                  destination.c_str(), std::strerror(access.error()));
    } else if (!files::applyFileAccess(fd, files::handedOnAccess(*access, given.group == owner.group))) {
        TAVIX_LOG("export", error, "the access of %s (%o%s) could not be kept (%s): the new file is its owner's alone",
                  destination.c_str(), unsigned(access->mode), access->accessList ? " with an access list" : "",
                  std::strerror(errno));
    }
    ::close(fd);
}

}  // namespace

std::expected<fs::path, ExportError> checkDestination(const fs::path& destination, const fs::path& package) {
    if (destination.empty()) return std::unexpected(ExportError::refused("请选择导出的文件名"));
    const auto target = resolved(destination);
    if (!target) {
        TAVIX_LOG("export", error, "destination %s: %s", destination.c_str(), target.error().message().c_str());
        return std::unexpected(ExportError::refused("无法确定导出位置（" +
                                                    files::fileProblemText(target.error().value()) +
                                                    "），请换一个文件名：" + destination.string()));
    }
    if (auto occupant = occupantAt(*target)) return std::unexpected(refusedAsNotAFile(*occupant, destination));

    // The exported package first: its messages name the file that would be lost.
    if (const auto folder = resolved(package))
        if (auto inside = placeInside(*target, *folder))
            return std::unexpected(refusedInOwnPackage(*inside, *target, destination));
    std::error_code error;
    const fs::path given = fs::absolute(destination, error).lexically_normal();
    for (const fs::path& path : {given, *target})
        if (const auto other = enclosingPackage(path))
            return std::unexpected(ExportError::refused("不能导出到录制包 " + other->filename().string() +
                                                        " 里，那会毁掉这份录制，请换一个位置：" +
                                                        destination.string()));
    if (auto linked = packageFileLinkedAs(*target, package))
        return std::unexpected(refusedAsPackageFile(*linked, destination));
    const fs::path holder = target->parent_path();
    if (!fs::is_directory(holder, error))
        return std::unexpected(ExportError::refused("找不到文件夹 " + holder.string() + "，请先建好它或换一个位置"));
    if (auto refusal = refusedAsUnwritable(*target, destination)) return std::unexpected(*refusal);
    if (auto refusal = refusedAsClosedFolder(holder)) return std::unexpected(*refusal);
    if (auto refusal = refusedAsOthersInStickyFolder(*target, holder, destination)) return std::unexpected(*refusal);
    return *target;
}

std::expected<files::HeldTemporaryFile, ExportError> makeExportTemporary(const fs::path& destination,
                                                                         std::string_view prefix,
                                                                         std::string_view extension) {
    auto made = files::HeldTemporaryFile::create(destination.parent_path(), prefix, extension);
    if (made) return std::move(*made);
    TAVIX_LOG("export", error, "temporary file: %s", made.error().c_str());
    return std::unexpected(
        ExportError::writerFailed("无法在 " + destination.parent_path().string() + " 里建立临时文件"));
}

void sweepAbandonedExportTemporaries(const fs::path& destination) {
    const std::string_view mp4 = fileExtension(ExportSettings::Format::mp4);
    const std::string_view mov = fileExtension(ExportSettings::Format::mov);
    const std::array<files::TemporaryName, 5> kinds{{{kVideoTemporaryPrefix, mp4},
                                                     {kVideoTemporaryPrefix, mov},
                                                     {kAudioTemporaryPrefix, kAudioTemporaryExtension},
                                                     {kMuxTemporaryPrefix, mp4},
                                                     {kMuxTemporaryPrefix, mov}}};
    files::sweepUnheldTemporaries(destination.parent_path(), kinds);
}

std::expected<void, ExportError> moveOverDestination(const fs::path& finished, const fs::path& destination) {
    // The export ran for a while: what is there now must still be a file to replace, or nothing.
    struct stat info {};
    const bool replacing = ::lstat(destination.c_str(), &info) == 0;
    if (replacing && !S_ISREG(info.st_mode)) {
        TAVIX_LOG("export", error, "destination %s changed kind during the export", destination.c_str());
        const Occupant occupant =
            S_ISLNK(info.st_mode) ? Occupant::link : occupantAt(destination).value_or(Occupant::other);
        return std::unexpected(refusedAsNotAFile(occupant, destination));
    }
    if (replacing) {
        // A file made read-only since the check keeps its protection; any other hands on what it had.
        if (auto refusal = refusedAsUnwritable(destination, destination)) return std::unexpected(*refusal);
        handOnOwnerAndAccess(finished, destination, {info.st_uid, info.st_gid}, files::fileAccessOf(destination));
    }
    if (std::rename(finished.c_str(), destination.c_str()) != 0) {
        const int code = errno;
        TAVIX_LOG("export", error, "rename %s -> %s: %s", finished.c_str(), destination.c_str(), std::strerror(code));
        return std::unexpected(
            ExportError::writerFailed("无法把视频移到 " + destination.string() + "：" + files::fileProblemText(code)));
    }
    return {};
}

}  // namespace tavix
