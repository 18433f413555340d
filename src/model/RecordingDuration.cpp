/*
 * Decides how long a recording is by weighing meta.json's duration against the playable length of
 * screen.mov. The free functions build on each other: usableLength feeds lengthIsTheMovies, and
 * together with lengthBackedByMovie it decides heldMovieLength. RecordingProject stores that
 * result in screenMovieSeconds, which recordingDuration prefers over every other source.
 */
#include "model/RecordingProject.h"

#include "base/log/Log.h"
#include "model/RecordingPackageFiles.h"
#include "model/ScreenMovieLength.h"

#include <cmath>

namespace tavix {

bool usableLength(const std::optional<double>& seconds) { return seconds && std::isfinite(*seconds) && *seconds > 0; }

bool lengthIsTheMovies(const RecordingMeta& meta) { return !usableLength(meta.duration) || meta.interrupted; }

bool lengthBackedByMovie(double seconds, double movieSeconds) {
    // The negations make NaN count as unknown and back any length: a 10 s movie backs up to 10.5
    // s, but not 10.6 s.
    return !(movieSeconds > 0) || !(seconds > movieSeconds + kLengthBeyondMovie);
}

std::optional<double> heldMovieLength(const RecordingMeta& meta, std::optional<double> movieSeconds) {
    if (!movieSeconds || !(*movieSeconds > 0)) return std::nullopt;
    // With duration 12 and a 10 s movie, 12 is not backed and 10 is held; duration 10.3 stands and
    // the result is nothing.
    if (lengthIsTheMovies(meta) || !lengthBackedByMovie(*meta.duration, *movieSeconds)) return movieSeconds;
    return std::nullopt;
}

bool holdsScreenMovie(const std::filesystem::path& package) {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(package / package::kScreenFile, error);
    return !error && bytes > 0;
}

bool holdsNoPicture(const RecordingMeta& meta, std::optional<double> movieSeconds, bool screenMovieHeld) {
    // With no playable picture, the recording is refused when a non-empty screen.mov exists, or
    // when meta.json cannot give the length itself.
    return !movieSeconds && (screenMovieHeld || lengthIsTheMovies(meta));
}

double RecordingProject::recordingDuration() const {
    if (screenMovieSeconds) return *screenMovieSeconds;
    if (meta.duration) return *meta.duration;
    if (!events.empty()) return events.back().t;
    return 0;
}

void RecordingProject::holdLengthToScreenMovie() {
    // A length already held, or no movie reader, leaves everything unchanged, so the movie is read
    // at most once.
    if (screenMovieSeconds || !canReadMovieLengths()) return;
    holdLengthTo(screenMovieLength(url));
}

void RecordingProject::holdLengthTo(std::optional<double> movieSeconds) {
    screenMovieSeconds = heldMovieLength(meta, movieSeconds);
    // Logs only when meta.json had a usable, uninterrupted duration that the movie overruled.
    if (screenMovieSeconds && !lengthIsTheMovies(meta))
        TAVIX_LOG("project", notice,
                  "meta.json claims %g s, screen.mov holds %.3f s: the recording is held to the movie", *meta.duration,
                  *screenMovieSeconds);
}

}  // namespace tavix
