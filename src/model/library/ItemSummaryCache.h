// Remembers each package's summary (meta.json fields, event-line counts, what its movies hold) so that a
// rescan does not read unchanged files again. Entries are keyed by package folder and stamped with the size
// and modification time of meta.json, events.jsonl, screen.mov and mic.m4a; a changed stamp means the entry
// is stale. An entry may still wait for its details (the item's pending flags).
// Thread: main thread (owned by RecordingLibrary).
#pragma once

#include "model/library/RecordingLibraryItem.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tavix {

struct FileStamp {
    bool exists = false;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;

    static FileStamp of(const std::filesystem::path& file);
};

struct PackageStamp {
    FileStamp meta;
    FileStamp events;
    FileStamp screen;
    FileStamp microphone;
    bool operator==(const PackageStamp&) const = default;

    static PackageStamp of(const std::filesystem::path& package);
};

class ItemSummaryCache {
public:
    // The summary stored for `package` under exactly this stamp (its bytes field is stale).
    std::optional<RecordingLibraryItem> find(const std::filesystem::path& package, const PackageStamp& stamp) const;
    void store(const std::filesystem::path& package, const PackageStamp& stamp, const RecordingLibraryItem& item);
    void forget(const std::filesystem::path& package);
    // Drops entries of packages that the last scan did not see, so the cache stays as large as the library.
    void keepOnly(const std::vector<std::filesystem::path>& packages);

private:
    struct Entry {
        PackageStamp stamp;
        RecordingLibraryItem item;
    };
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace tavix
