#include "model/RecordingProject.h"

namespace tavix {

bool lengthIsTheMovies(const RecordingMeta& meta) { return !meta.duration || meta.interrupted; }

double RecordingProject::recordingDuration() const {
    if (screenMovieSeconds) return *screenMovieSeconds;
    if (meta.duration) return *meta.duration;
    if (!events.empty()) return events.back().t;
    return 0;
}

}  // namespace tavix
