// The parts of a library card that take reading a whole file: the click and mark counts of events.jsonl
// (hundreds of megabytes for a long recording) and, for a recording cut short by a crash, the playable
// length of its screen.mov. The library reads them on a worker so that listing never waits for them.
// Thread: readItemDetails on any thread (it blocks while it reads); applyItemDetails on the item's.
#pragma once

#include "model/library/RecordingLibraryItem.h"

#include <filesystem>
#include <optional>

namespace tavix {

struct ItemDetails {
    int64_t clicks = 0;  // 0 and 0 when events.jsonl cannot be read
    int64_t marks = 0;
    bool lengthRead = false;             // asked for: meta.json holds no length
    std::optional<double> movieSeconds;  // the playable length of screen.mov, when read and there is one
};

// `withLength`: also the screen movie's playable length (nothing when it cannot be read: no picture, or
// no movie reader installed).
ItemDetails readItemDetails(const std::filesystem::path& package, bool withLength);

// Fills the item's counts (and its length, when read) and clears its pending flags.
void applyItemDetails(RecordingLibraryItem& item, const ItemDetails& details);

}  // namespace tavix
