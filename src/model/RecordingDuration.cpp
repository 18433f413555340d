#include "model/RecordingProject.h"

#include "base/log/Log.h"
#include "model/ScreenMovieLength.h"

namespace tavix {

bool lengthIsTheMovies(const RecordingMeta& meta) { return !meta.duration || meta.interrupted; }

bool lengthBackedByMovie(double seconds, double movieSeconds) {
    return !(movieSeconds > 0) || !(seconds > movieSeconds + kLengthBeyondMovie);
}

double RecordingProject::recordingDuration() const {
    if (screenMovieSeconds) return *screenMovieSeconds;
    if (meta.duration) return *meta.duration;
    if (!events.empty()) return events.back().t;
    return 0;
}

void RecordingProject::holdLengthToScreenMovie() {
    if (lengthIsTheMovies(meta) || screenMovieSeconds || !canReadMovieLengths()) return;
    const std::optional<double> movie = screenMovieLength(url);
    if (!movie || lengthBackedByMovie(*meta.duration, *movie)) return;
    TAVIX_LOG("project", notice, "meta.json claims %g s, screen.mov holds %.3f s: the recording is held to the movie",
              *meta.duration, *movie);
    screenMovieSeconds = movie;
}

}  // namespace tavix
