// Writes a whole file so that readers see either the old content or the new, never a mix.
// Thread: any. Writes a temporary file beside the target, fsyncs it, renames it over the target and
// fsyncs the folder. On failure the target is untouched and the temporary file is removed.
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tavix::files {

// The error is a technical description (errno text and path) for the log.
std::expected<void, std::string> writeAtomically(const std::filesystem::path& target, std::string_view bytes);

// The same into the folder open as folderFd (a directory's descriptor, which stays the caller's): the file
// lands in that folder wherever it is now, also when it was moved or renamed after it was opened.
// folderForMessages names the folder in the error.
std::expected<void, std::string> writeAtomicallyIn(int folderFd, const std::string& name, std::string_view bytes,
                                                   const std::filesystem::path& folderForMessages);

// Writes all of `bytes` at the start of the open file `fd` and flushes them to the disk (the file's other bytes
// stay). The error is the errno value.
std::expected<void, int> writeAllAndSync(int fd, std::string_view bytes);

inline constexpr size_t kNoSizeLimit = size_t(-1);

// The whole of a regular file, or an error text (see ChunkedFileReader::open). A file of more than
// maxBytes is not read: "cannot read <path>: larger than allowed (<maxBytes> bytes)".
std::expected<std::string, std::string> readWholeFile(const std::filesystem::path& path,
                                                      size_t maxBytes = kNoSizeLimit);

}  // namespace tavix::files
