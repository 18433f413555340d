// The file an export writes, and the hidden temporary files it writes first beside it. The
// destination itself is only ever replaced by a rename of a finished file, so an export that fails
// or is cancelled leaves whatever was there before untouched.
// Thread: any. Pure path work apart from the file-system queries named below.
#pragma once

#include "render/ExportError.h"

#include <expected>
#include <filesystem>
#include <string_view>

namespace tavix {

// Refuses a destination that is a folder, or that is one of the package's own media files
// (screen.mov, mic.m4a, camera.mov, also when reached through another name); nothing otherwise.
std::expected<void, ExportError> checkDestination(const std::filesystem::path& destination,
                                                  const std::filesystem::path& package);

// destination's folder / (prefix + a new UUID + "." + extension), for example
// ".tavix-video-3F2504E0-4F89-41D3-9A0C-0305E82C3301.mp4".
std::filesystem::path hiddenSibling(const std::filesystem::path& destination, std::string_view prefix,
                                    std::string_view extension);

// Renames the finished file over the destination (in one step: readers see the old or the new file).
std::expected<void, ExportError> moveOverDestination(const std::filesystem::path& finished,
                                                     const std::filesystem::path& destination);

// A temporary file that is removed when the object goes away, unless it was handed on (keep()).
class TemporaryExportFile {
public:
    explicit TemporaryExportFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~TemporaryExportFile();
    TemporaryExportFile(const TemporaryExportFile&) = delete;
    TemporaryExportFile& operator=(const TemporaryExportFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The file has been moved on (renamed over the destination): nothing to remove.
    void keep() { kept_ = true; }

private:
    std::filesystem::path path_;
    bool kept_ = false;
};

}  // namespace tavix
