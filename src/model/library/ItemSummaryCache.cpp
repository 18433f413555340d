/*
 * Caches library item summaries by package path. Each summary is guarded by a stamp of four files'
 * size and modification time. PackageStamp::of reads those stamps fresh, and find hands back an
 * item only when every stamp matches the one it was stored under. keepOnly prunes the cache after
 * a scan.
 */
#include "model/library/ItemSummaryCache.h"

#include "model/RecordingPackageFiles.h"

#include <sys/stat.h>
#include <unordered_set>

namespace tavix {

FileStamp FileStamp::of(const std::filesystem::path& file) {
    struct stat info {};
    // A file that cannot be stat'ed stamps as absent, so two scans that both miss it still compare
    // equal.
    if (::stat(file.c_str(), &info) != 0) return {};
    // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005.
    return {true, int64_t(info.st_size), int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

PackageStamp PackageStamp::of(const std::filesystem::path& package) {
    return {FileStamp::of(package / package::kMetaFile), FileStamp::of(package / package::kEventsFile),
            FileStamp::of(package / package::kScreenFile), FileStamp::of(package / package::kMicrophoneFile)};
}

std::optional<RecordingLibraryItem> ItemSummaryCache::find(const std::filesystem::path& package,
                                                           const PackageStamp& stamp) const {
    const auto it = entries_.find(package.string());
    // A change in size or time of any of the four files, or one appearing or vanishing, misses.
    if (it == entries_.end() || !(it->second.stamp == stamp)) return std::nullopt;
    return it->second.item;
}

void ItemSummaryCache::store(const std::filesystem::path& package, const PackageStamp& stamp,
                             const RecordingLibraryItem& item) {
    // Replaces any earlier entry for the same path.
    entries_[package.string()] = Entry{stamp, item};
}

void ItemSummaryCache::forget(const std::filesystem::path& package) { entries_.erase(package.string()); }

void ItemSummaryCache::keepOnly(const std::vector<std::filesystem::path>& packages) {
    std::unordered_set<std::string> seen;
    for (const auto& package : packages) seen.insert(package.string());
    // Keys are compared as path strings, so the same folder spelled differently counts as a
    // different package.
    std::erase_if(entries_, [&](const auto& entry) { return !seen.contains(entry.first); });
}

}  // namespace tavix
