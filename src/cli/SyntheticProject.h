// A synthetic package (SyntheticPackage.h) loaded as a project, for the self-checks that need a
// recording without media.
// Thread: the caller's; all file work is synchronous. Prints nothing.
#pragma once

#include "cli/SyntheticPackage.h"
#include "model/RecordingProject.h"

#include <memory>

namespace tavix::cli {

// Makes the package with the marks and duration and loads it; the package is removed again right
// after the load, loaded or not, so the temporary folder is left as it was. Nothing when it cannot be
// made or loaded.
std::shared_ptr<RecordingProject> loadSyntheticProject(const std::vector<SyntheticMark>& marks, double durationSeconds);

}  // namespace tavix::cli
