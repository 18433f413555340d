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
    // The playable length of screen.mov, read only when meta.json holds no duration (a recording whose
    // process died before its stop).
    std::optional<double> screenMovieSeconds;

    // Refuses a package that is being recorded or holds a file that is not a regular file, one whose
    // meta.json cannot be read, one without a duration whose screen.mov holds no playable picture
    // (kNoPictureMessage), and one whose events do not fit in memory.
    static std::expected<RecordingProject, ProjectLoadError> load(const std::filesystem::path& package);

    // The entries of `directory` named "*.recording" (hidden ones skipped, folders not tested), newest
    // first by name; empty when the directory cannot be listed.
    static std::vector<std::filesystem::path> listRecordings(const std::filesystem::path& directory);

    // "camera.mov" / "mic.m4a" of the package when a file exists there now (the meta flags are not
    // consulted).
    std::optional<std::filesystem::path> cameraURL() const;
    std::optional<std::filesystem::path> micURL() const;

    // The recording's length: meta.duration when present, else screenMovieSeconds, else the last
    // event's t, else 0.
    double recordingDuration() const;
};

}  // namespace tavix
