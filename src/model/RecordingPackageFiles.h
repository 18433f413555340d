// The names inside a recording package folder ("<yyyyMMdd-HHmmss>.recording").
#pragma once

namespace tavix::package {

// Carries its leading dot, unlike the file names below, which are joined to the package folder
// with operator/.
inline constexpr const char* kExtension = ".recording";
inline constexpr const char* kScreenFile = "screen.mov";
inline constexpr const char* kCameraFile = "camera.mov";
inline constexpr const char* kMicrophoneFile = "mic.m4a";
// Read line by line, one JSON object per line.
inline constexpr const char* kEventsFile = "events.jsonl";
inline constexpr const char* kMetaFile = "meta.json";
inline constexpr const char* kEditFile = "edit.json";
// Not among the files checkPackageReadable tests.
inline constexpr const char* kThumbnailFile = "thumb.jpg";

}  // namespace tavix::package
