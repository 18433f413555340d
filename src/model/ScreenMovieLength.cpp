/*
 * Keeps one process-wide movie-length reader and one sound reader in function-local statics, which
 * the install calls replace. Each query passes a path to the installed reader and gives nothing
 * when none is installed.
 */
#include "model/ScreenMovieLength.h"

#include "model/RecordingPackageFiles.h"

namespace tavix {
namespace {

MovieLengthReader& installedReader() {
    static MovieLengthReader reader;
    return reader;
}

SoundReader& installedSoundReader() {
    static SoundReader reader;
    return reader;
}

}  // namespace

void installMovieLengthReader(MovieLengthReader reader) { installedReader() = std::move(reader); }

bool canReadMovieLengths() { return bool(installedReader()); }

std::optional<double> screenMovieLength(const std::filesystem::path& package) {
    const MovieLengthReader& reader = installedReader();
    if (!reader) return std::nullopt;
    const std::optional<double> seconds = reader(package / package::kScreenFile);
    // The negated comparison also rejects NaN: a reader answering 0, -1 or NaN gives nothing, the
    // same as an unreadable movie.
    if (!seconds || !(*seconds > 0)) return std::nullopt;
    return seconds;
}

void installSoundReader(SoundReader reader) { installedSoundReader() = std::move(reader); }

std::optional<bool> movieHoldsSound(const std::filesystem::path& movie) {
    const SoundReader& reader = installedSoundReader();
    if (!reader) return std::nullopt;
    return reader(movie);
}

}  // namespace tavix
