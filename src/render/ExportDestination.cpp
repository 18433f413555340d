#include "render/ExportDestination.h"

#include "base/log/Log.h"
#include "model/RecordingPackageFiles.h"
#include "model/export/ExportSettings.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace tavix {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 3> kMediaFiles = {package::kScreenFile, package::kMicrophoneFile,
                                                         package::kCameraFile};

// The path with links and ".." resolved as far as it exists; nothing when that cannot be worked out.
std::optional<fs::path> resolved(const fs::path& path) {
    std::error_code error;
    fs::path result = fs::weakly_canonical(path, error);
    if (error) return std::nullopt;
    return result;
}

// Where `path` lies inside `folder` (relative, not empty), or nothing when it lies outside.
std::optional<fs::path> placeInside(const fs::path& path, const fs::path& folder) {
    const auto [inFolder, inPath] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    if (inFolder != folder.end() || inPath == path.end()) return std::nullopt;
    fs::path relative;
    for (auto part = inPath; part != path.end(); ++part) relative /= *part;
    return relative;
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

}  // namespace

std::expected<void, ExportError> checkDestination(const fs::path& destination, const fs::path& package) {
    std::error_code error;
    if (destination.empty() || fs::is_directory(destination, error))
        return std::unexpected(ExportError::refused("导出位置是一个文件夹，请选择一个文件名：" + destination.string()));
    const auto where = resolved(destination);
    const auto folder = resolved(package);
    if (where && folder) {
        if (auto inside = placeInside(*where, *folder)) {
            // A media file that does not exist yet still is one: a later recording step would write it.
            const bool named = std::distance(inside->begin(), inside->end()) == 1;
            const bool media =
                named && std::find(kMediaFiles.begin(), kMediaFiles.end(), inside->string()) != kMediaFiles.end();
            if (media || (named && fs::exists(*where, error)))
                return std::unexpected(refusedAsPackageFile(*inside, destination));
            return std::unexpected(
                ExportError::refused("不能导出到录制包文件夹里，请换一个位置：" + destination.string()));
        }
    }
    if (auto linked = packageFileLinkedAs(destination, package))
        return std::unexpected(refusedAsPackageFile(*linked, destination));
    const fs::path holder = destination.parent_path().empty() ? fs::path(".") : destination.parent_path();
    if (!fs::is_directory(holder, error))
        return std::unexpected(ExportError::refused("找不到文件夹 " + holder.string() + "，请先建好它或换一个位置"));
    return {};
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
    if (std::rename(finished.c_str(), destination.c_str()) != 0) {
        const int code = errno;
        TAVIX_LOG("export", error, "rename %s -> %s: %s", finished.c_str(), destination.c_str(), std::strerror(code));
        return std::unexpected(
            ExportError::writerFailed("无法把视频移到 " + destination.string() + "：" + std::strerror(code)));
    }
    return {};
}

}  // namespace tavix
