// What befell a recording's package while it was recorded, for the recording panel and the recording page: its
// disk ran out of room (the recording stopped itself), its folder was moved on its disk (the recording goes on
// and is finished where the folder is now), or its folder is gone (deleted, or moved to another disk: nothing
// recorded can be kept). Value type and texts; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tavix {

struct PackageTrouble {
    enum class Kind { roomRunningOut, moved, gone };
    Kind kind = Kind::roomRunningOut;
    std::string text;  // for the page, whole
    bool operator==(const PackageTrouble&) const = default;

    // availableBytes: the room left on the disk when the recording stopped for it.
    static PackageTrouble roomRunningOut(int64_t availableBytes);
    // now: where the folder is; empty when the system does not say.
    static PackageTrouble moved(const std::filesystem::path& now);
    static PackageTrouble gone();
    // After the stop: the recording was finished where its folder is now.
    static PackageTrouble finishedAfterMove(const std::filesystem::path& now);

    // The panel's word for it: besideChips (where there is room for little) a few characters.
    std::string panelText(bool besideChips) const;
};

}  // namespace tavix
