/*
 * Picks the package folder a command works on. A "--package" argument is returned at once.
 * Otherwise the packages come in listRecordings' order, and the first one not being recorded is
 * taken. The camera variant also needs the camera file.
 */
#include "cli/PackageRule.h"

#include "model/RecordingPackageCheck.h"
#include "model/RecordingPackageFiles.h"
#include "model/RecordingProject.h"

#include <system_error>

namespace tavix::cli {

std::optional<std::filesystem::path> resolvePackage(const Arguments& args, const std::filesystem::path& libraryRoot) {
    if (auto path = optionValue(args, "--package")) return std::filesystem::path(*path);
    for (const std::filesystem::path& package : RecordingProject::listRecordings(libraryRoot))
        if (!isBeingRecorded(package)) return package;
    // Also empty when every listed package is still being recorded.
    return std::nullopt;
}

std::optional<std::filesystem::path> resolvePackageWithCamera(const Arguments& args,
                                                              const std::filesystem::path& libraryRoot) {
    if (auto path = optionValue(args, "--package")) return std::filesystem::path(*path);
    for (const std::filesystem::path& package : RecordingProject::listRecordings(libraryRoot)) {
        std::error_code error;  // an unreadable package counts as one without a camera
        // exists reports false on a filesystem error, so the recording check is reached only for
        // packages whose camera file was seen.
        if (std::filesystem::exists(package / package::kCameraFile, error) && !isBeingRecorded(package)) return package;
    }
    return std::nullopt;
}

}  // namespace tavix::cli
