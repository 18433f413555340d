// One recording package loaded into memory: its metadata and its events, sorted by time, with the
// rarer kinds also listed apart. Immutable value once loaded.
// Thread: load runs synchronously on the caller's thread.
// Memory: about 220 bytes per event kept (the moves, nine in ten of a recording's events, are only in
// events); lines that do not decode cost nothing.
#pragma once

#include "model/RecordedEvent.h"
#include "model/RecordingMeta.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavix {

// Why a package could not be loaded; description is user-facing Chinese text.
struct ProjectLoadError {
    std::string description;
};

// Whether a recording is as long as what its screen.mov holds rather than meta.json's duration: it has
// none (its process died while it recorded), or it was interrupted (a full disk, a lost display, a side
// stream that ended), when meta.json's clock may run on past what was saved.
bool lengthIsTheMovies(const RecordingMeta& meta);

// How much longer than the picture of its screen.mov a complete recording may be: the movie starts with the
// first frame, a moment after the recording started (seconds on a busy machine), and its static tail carries
// it to the stop. A meta.json duration longer still is a claim that the package does not hold.
inline constexpr double kLengthBeyondMovie = 10;

// Whether a screen movie of movieSeconds backs a recording length of `seconds`: the length is not beyond the
// movie by more than kLengthBeyondMovie. An unknown movie length (not > 0) backs any.
bool lengthBackedByMovie(double seconds, double movieSeconds);

// Why a recording that crashed before its first movie fragment cannot be opened or exported.
inline constexpr std::string_view kNoPictureMessage =
    "画面文件 screen.mov 里没有可以播放的画面（录制可能在写下第一段画面前就中断了），无法打开或导出";

struct RecordingProject {
    std::filesystem::path url;
    RecordingMeta meta;
    std::vector<RecordedEvent> events;      // every decodable line, sorted by t (stable)
    std::vector<RecordedEvent> clicks;      // kind click, in the order of events
    std::vector<RecordedEvent> keys;        // kind key
    std::vector<RecordedEvent> appChanges;  // kind appChange
    std::vector<RecordedEvent> gaps;        // kind gap
    // The playable length of screen.mov's picture, read only where it is the recording's length
    // (lengthIsTheMovies, or a duration the movie does not back: holdLengthToScreenMovie) and a movie reader is
    // installed; none when the movie holds no picture.
    std::optional<double> screenMovieSeconds;

    // What the caller does with the recording: the editor's stage and the export show its picture; the
    // effect report reads only meta.json and the events.
    enum class Picture { needed, notNeeded };

    // Refuses a package that is being recorded or holds a file that is not a regular file, one whose
    // meta.json cannot be read, and one whose events do not fit in memory; where the picture is needed,
    // also one whose length is its screen.mov's and whose screen.mov holds no playable picture
    // (kNoPictureMessage).
    static std::expected<RecordingProject, ProjectLoadError> load(const std::filesystem::path& package,
                                                                  Picture picture = Picture::needed);

    // The entries of `directory` named "*.recording" (hidden ones skipped, folders not tested), newest
    // first by name; empty when the directory cannot be listed.
    static std::vector<std::filesystem::path> listRecordings(const std::filesystem::path& directory);

    // "camera.mov" / "mic.m4a" of the package when a file exists there now (the meta flags are not
    // consulted).
    std::optional<std::filesystem::path> cameraURL() const;
    std::optional<std::filesystem::path> micURL() const;

    // The recording's length: screenMovieSeconds when read, else meta.duration when present, else the
    // last event's t, else 0.
    double recordingDuration() const;

    // Holds a complete recording's length to what its screen.mov holds, for those who show or use the length
    // (the editor, both exports, the effect report): a meta.json duration that the playable picture
    // (screenMovieLength) does not back (lengthBackedByMovie) is not believed, and the recording is as long as
    // that picture (screenMovieSeconds); meta.duration keeps the claim, for what names it. A recording cut
    // short is held already; without a movie reader, or with a movie whose length cannot be read, nothing
    // changes. Opens the movie (blocking until its length is read), which is why a mere load does not.
    void holdLengthToScreenMovie();
};

}  // namespace tavix
