// A disk of a few megabytes for one test: a tmpfs of that size mounted on a folder (made when missing), unmounted
// when the object goes away, whatever the test left on it. Its room can be taken by "another program" at a
// chosen moment (fill, as `dd if=/dev/zero of=DISK/filler` would) and given back.
// Mounting needs root, as the test environment runs: without it the test fails with mount's reason.
// Thread: the test's thread.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>

namespace tavix::testing {

class SmallDisk {
public:
    // The error says why the disk could not be mounted.
    static std::expected<std::unique_ptr<SmallDisk>, std::string> mountAt(const std::filesystem::path& folder,
                                                                          int64_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    const std::filesystem::path& path() const { return path_; }
    int64_t availableBytes() const;
    // Writes a filler file until the disk is full, or until only `leave` bytes are left.
    void fill(int64_t leave = 0);
    // Removes the filler.
    void emptyFiller();

private:
    explicit SmallDisk(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

}  // namespace tavix::testing
