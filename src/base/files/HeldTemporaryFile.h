// Temporary files that say they are in use. A held file is created empty and its maker keeps an
// advisory lock (flock) on it for as long as the object lives; whoever writes it opens it again by its
// path (same file, same lock). A process that is killed outright (SIGKILL, power loss) leaves its
// files without a lock, and the next sweep of their folder removes them, while the files of every
// running maker, in this process or another, stay.
//
// Thread: any; one object is used by one thread at a time. Owns: the lock's descriptor; the file
// itself unless keep() handed it on.
#pragma once

#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace tavix::files {

class HeldTemporaryFile {
public:
    // Creates folder / (prefix + a new UUID + "." + extension), empty (mode 0666 less the umask, as any new file), and
    // locks it. The error is a technical text (errno text and path).
    static std::expected<HeldTemporaryFile, std::string> create(const std::filesystem::path& folder,
                                                                std::string_view prefix, std::string_view extension);

    HeldTemporaryFile(HeldTemporaryFile&& other) noexcept;
    HeldTemporaryFile& operator=(HeldTemporaryFile&&) = delete;
    HeldTemporaryFile(const HeldTemporaryFile&) = delete;
    HeldTemporaryFile& operator=(const HeldTemporaryFile&) = delete;
    // Removes the file (unless kept), then lets the lock go.
    ~HeldTemporaryFile();

    const std::filesystem::path& path() const { return path_; }
    // The file has been moved on (renamed over its destination): it is not removed.
    void keep() { kept_ = true; }

private:
    HeldTemporaryFile(std::filesystem::path path, int lockFd) : path_(std::move(path)), lockFd_(lockFd) {}

    std::filesystem::path path_;
    int lockFd_ = -1;
    bool kept_ = false;
};

// The names create() makes: prefix + a UUID + "." + extension.
struct TemporaryName {
    std::string_view prefix;
    std::string_view extension;
};

// Whether `name` is one that create() makes for this kind, and so no name a user would give a file.
bool isTemporaryName(std::string_view name, const TemporaryName& kind);

// Removes the regular files directly in `folder` whose names are of one of the kinds and that no one
// holds. Files that cannot be inspected are left alone. Gives the number removed; a folder that
// cannot be read gives 0.
size_t sweepUnheldTemporaries(const std::filesystem::path& folder, std::span<const TemporaryName> kinds);

}  // namespace tavix::files
