// The parts of a library card that take reading more than meta.json: the click and mark counts of events.jsonl
// (hundreds of megabytes for a long recording), and what the package's movies hold, as every reader of the
// recording takes it: its length (the playable length of screen.mov where meta.json claims more than the movie
// backs, or gives no usable number), whether it has a picture at all, and which of its sound tracks hold sound.
// The library reads them on a worker so that listing never waits for them.
// Thread: readItemDetails on any thread (it blocks while it reads); applyItemDetails on the item's.
#pragma once

#include "model/library/RecordingLibraryItem.h"

#include <filesystem>
#include <optional>

namespace tavix {

struct ItemDetails {
    int64_t clicks = 0;  // 0 and 0 when events.jsonl cannot be read
    int64_t marks = 0;
    bool moviesRead = false;  // a movie reader is installed and meta.json was read: the fields below are known
    double length = 0;        // the recording's length, as the loader holds it
    bool noPicture = false;   // every reader refuses the recording: it holds no playable picture
    bool hasMic = false;      // meta.json claims the sound and its file holds some (or cannot be read now)
    bool hasSystemAudio = false;
};

// Reads the package's meta.json, events.jsonl and its movies' indexes (screen.mov, mic.m4a).
ItemDetails readItemDetails(const std::filesystem::path& package);

// Fills the item's counts (and what the movies hold, when read) and clears its pending flags.
void applyItemDetails(RecordingLibraryItem& item, const ItemDetails& details);

}  // namespace tavix
