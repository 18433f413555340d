/*
 * Makes a synthetic package, loads it, deletes the folder before looking at the result, and
 * returns the loaded project on the heap or null.
 */
#include "cli/SyntheticProject.h"

namespace tavix::cli {

std::shared_ptr<RecordingProject> loadSyntheticProject(const std::vector<SyntheticMark>& marks,
                                                       double durationSeconds) {
    const auto package = makeSyntheticPackage(marks, durationSeconds);
    if (!package) return nullptr;
    auto loaded = RecordingProject::load(*package);
    removeSyntheticPackage(*package);
    if (!loaded) return nullptr;
    return std::make_shared<RecordingProject>(std::move(*loaded));
}

}  // namespace tavix::cli
