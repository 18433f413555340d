#include "cli/PackageRule.h"

#include "model/RecordingPackageFiles.h"
#include "model/RecordingProject.h"

#include <system_error>

namespace tavix::cli {

std::optional<std::filesystem::path> resolvePackage(const Arguments& args, const std::filesystem::path& libraryRoot) {
    if (auto path = optionValue(args, "--package")) return std::filesystem::path(*path);
    const auto packages = RecordingProject::listRecordings(libraryRoot);
    if (packages.empty()) return std::nullopt;
    return packages.front();
}

std::optional<std::filesystem::path> resolvePackageWithCamera(const Arguments& args,
                                                              const std::filesystem::path& libraryRoot) {
    if (auto path = optionValue(args, "--package")) return std::filesystem::path(*path);
    for (const std::filesystem::path& package : RecordingProject::listRecordings(libraryRoot)) {
        std::error_code error;  // an unreadable package counts as one without a camera
        if (std::filesystem::exists(package / package::kCameraFile, error)) return package;
    }
    return std::nullopt;
}

}  // namespace tavix::cli
