#include "model/RecordingProject.h"

namespace tavix {

double RecordingProject::recordingDuration() const {
    if (meta.duration) return *meta.duration;
    if (screenMovieSeconds) return *screenMovieSeconds;
    if (!events.empty()) return events.back().t;
    return 0;
}

}  // namespace tavix
