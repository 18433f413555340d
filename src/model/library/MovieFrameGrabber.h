// One still frame of a movie file, for the library's thumbnails ("thumb.jpg").
// The media layer implements it; the library's thumbnail operation is built on it.
// Thread: the caller's; blocks while it decodes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace tavix {

struct MovieFrame {
    int widthPx = 0;
    int heightPx = 0;
    std::vector<uint8_t> rgba;  // widthPx * heightPx * 4 bytes, rows top to bottom
};

class MovieFrameGrabber {
public:
    virtual ~MovieFrameGrabber() = default;
    // The frame shown at `seconds`, turned by the track's display transform and scaled to fit within
    // maxEdgePx x maxEdgePx; nothing when the file or the frame is missing.
    virtual std::optional<MovieFrame> frameAt(const std::filesystem::path& movie, double seconds, int maxEdgePx) = 0;
};

}  // namespace tavix
