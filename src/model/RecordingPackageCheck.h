// What a reader makes sure of before it reads a recording package: no recording is still writing into it
// (the session holds a lock on the folder while it records; a crashed recording holds none), and its
// files are regular files: a FIFO, a device or a folder in the place of one would hold the reader up
// for ever or never end.
// Thread: any; blocks only for a few stat calls.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace tavix {

// True while a recording writes into the package (this process or another).
bool isBeingRecorded(const std::filesystem::path& package);

// Refuses a package that is being recorded, or one of whose files (meta.json, events.jsonl, screen.mov,
// camera.mov, mic.m4a, edit.json) is there but is not a regular file (a link to one is fine). Missing
// files are left to their readers. The error is the user-facing description (Chinese).
std::expected<void, std::string> checkPackageReadable(const std::filesystem::path& package);

}  // namespace tavix
