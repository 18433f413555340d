#include "render/ExportDestination.h"

#include "model/RecordingPackageFiles.h"
#include "base/files/Uuid.h"
#include "base/log/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tavix {
namespace {

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) return true;
    // A media file that does not exist yet cannot be overwritten, but a path naming it still is one.
    const auto left = std::filesystem::weakly_canonical(a, error);
    if (error) return false;
    const auto right = std::filesystem::weakly_canonical(b, error);
    return !error && left == right;
}

}  // namespace

std::expected<void, ExportError> checkDestination(const std::filesystem::path& destination,
                                                  const std::filesystem::path& package) {
    std::error_code error;
    if (destination.empty() || std::filesystem::is_directory(destination, error))
        return std::unexpected(ExportError::refused("导出位置是一个文件夹，请选择一个文件名：" + destination.string()));
    for (const char* media : {package::kScreenFile, package::kMicrophoneFile, package::kCameraFile}) {
        if (sameFile(destination, package / media))
            return std::unexpected(ExportError::refused(std::string("不能导出到录制包自己的媒体文件 ") + media +
                                                        "，请换一个位置：" + destination.string()));
    }
    return {};
}

std::filesystem::path hiddenSibling(const std::filesystem::path& destination, std::string_view prefix,
                                    std::string_view extension) {
    std::string name(prefix);
    name += files::newUuid();
    name += '.';
    name += extension;
    return destination.parent_path() / name;
}

std::expected<void, ExportError> moveOverDestination(const std::filesystem::path& finished,
                                                     const std::filesystem::path& destination) {
    if (std::rename(finished.c_str(), destination.c_str()) != 0) {
        const int code = errno;
        TAVIX_LOG("export", error, "rename %s -> %s: %s", finished.c_str(), destination.c_str(), std::strerror(code));
        return std::unexpected(
            ExportError::writerFailed("无法把视频移到 " + destination.string() + "：" + std::strerror(code)));
    }
    return {};
}

TemporaryExportFile::~TemporaryExportFile() {
    if (kept_) return;
    std::error_code error;
    std::filesystem::remove(path_, error);
    if (error) TAVIX_LOG("export", error, "temporary file %s not removed: %s", path_.c_str(), error.message().c_str());
}

}  // namespace tavix
