#include "cli/PackageRule.h"

#include "model/RecordingProject.h"

namespace tavix::cli {

std::optional<std::filesystem::path> resolvePackage(const Arguments& args, const std::filesystem::path& libraryRoot) {
    if (auto path = optionValue(args, "--package")) return std::filesystem::path(*path);
    const auto packages = RecordingProject::listRecordings(libraryRoot);
    if (packages.empty()) return std::nullopt;
    return packages.front();
}

}  // namespace tavix::cli
