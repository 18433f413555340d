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

// Whether meta.json's duration is a length at all: a finite number of seconds above 0.
bool usableLength(const std::optional<double>& seconds);

// Whether a recording is as long as what its screen.mov holds rather than meta.json's duration: it has
// none it can use (its process died while it recorded, or the number is not a length), or it was interrupted
// (a full disk, a lost display, a side stream that ended), when meta.json's clock may run on past what was
// saved.
bool lengthIsTheMovies(const RecordingMeta& meta);

// How much longer than the picture of its screen.mov a complete recording may be: its static tail carries the
// movie to within a frame of the stop, and the static-tail diagnostic fails a movie shorter by more than this. A
// meta.json duration longer still is a claim that the package does not hold (a movie cut short after the stop,
// a hand-edited number).
inline constexpr double kLengthBeyondMovie = 0.5;

// Whether a screen movie of movieSeconds backs a recording length of `seconds`: the length is not beyond the
// movie by more than kLengthBeyondMovie. An unknown movie length (not > 0) backs any.
bool lengthBackedByMovie(double seconds, double movieSeconds);

// The playable length of a screen movie of movieSeconds where it is the recording's length: meta.json gives
// none it can use, the recording was cut short, or its duration is more than the movie backs. Nothing where
// meta.json's duration stands, and without a movie length.
std::optional<double> heldMovieLength(const RecordingMeta& meta, std::optional<double> movieSeconds);

// Whether the package holds a screen movie to judge: a screen.mov with something in it. A package without one, or
// with an empty one, was made without media (for the effect report, or the self-checks) unless it was cut short.
bool holdsScreenMovie(const std::filesystem::path& package);

// Whether a recording whose screen.mov plays movieSeconds (nothing: no playable picture, read with the movie
// reader) has nothing to show or export: its package holds a screen movie (holdsScreenMovie) without a playable
// picture, or the recording was cut short and left none. Every reader refuses such a recording with
// kNoPictureMessage.
bool holdsNoPicture(const RecordingMeta& meta, std::optional<double> movieSeconds, bool screenMovieHeld);

// Why a recording that saved no picture cannot be opened or exported.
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
    // The playable length of screen.mov's picture where it is the recording's length (heldMovieLength), read
    // where a movie reader is installed; none when meta.json's duration stands or the movie holds no picture.
    std::optional<double> screenMovieSeconds;

    // Refuses a package that is being recorded or holds a file that is not a regular file, one whose
    // meta.json cannot be read, and one whose events do not fit in memory; with a movie reader installed, also
    // one that holds no playable picture (holdsNoPicture: kNoPictureMessage), as every reader of a recording
    // (the editor, the exports, the effect report) refuses it alike, and the length is held to what screen.mov
    // holds (holdLengthToScreenMovie).
    static std::expected<RecordingProject, ProjectLoadError> load(const std::filesystem::path& package);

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

    // Holds the recording's length to what its screen.mov holds (heldMovieLength of screenMovieLength), as load
    // does: a meta.json duration that the playable picture does not back (lengthBackedByMovie), or that is no
    // length, is not believed, and the recording is as long as that picture (screenMovieSeconds); meta.duration
    // keeps the claim, for what names it. Without a movie reader, or with a movie whose length cannot be read,
    // nothing changes. Reads the movie's index (a few reads of box headers).
    void holdLengthToScreenMovie();
    // The same with screen.mov's playable length read already (nothing: no playable picture).
    void holdLengthTo(std::optional<double> movieSeconds);
};

}  // namespace tavix
