// A disk of a few megabytes for one test: a tmpfs of that size mounted on a folder (made when missing), unmounted
// when the object goes away, whatever the test left on it. Its room can be taken by "another program" at a
// chosen moment (fill, as `dd if=/dev/zero of=DISK/filler` would) and given back.
// Mounting needs the right to mount, which root has (CI runs the tests as root). A case of an ordinary user runs
// again in a fresh process in a user namespace of its own, where it has that right on mounts that no other process
// sees: its first line is TAVIX_WHERE_SMALL_DISKS_MOUNT(). Where the kernel gives the user no namespace, the case
// is skipped with the reason (MissingRight.h).
// Thread: the test's thread.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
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

    // Why this process may not mount a disk (mount's reason), or nothing when it may. Tried once.
    static std::optional<std::string> whyNotMountableHere();
    // For TAVIX_WHERE_SMALL_DISKS_MOUNT: false where this process may mount a disk (the case goes on); true when
    // the case was run afresh in a user namespace of its own, its result taken for this one's, or was skipped.
    static bool runCaseWhereDisksMount();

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

// The first line of a case that mounts small disks.
#define TAVIX_WHERE_SMALL_DISKS_MOUNT() \
    if (::tavix::testing::SmallDisk::runCaseWhereDisksMount()) return
