// The recording library's thumbnail of a package: the frame of screen.mov at 0.5 s, at most
// 640 x 640, saved as JPEG at quality 0.7. The model's frame-grabber interface wraps this.
// Thread: any (the library calls it synchronously on the main thread).
#pragma once

#include "platform/media/MediaError.h"
#include "platform/media/RgbaImage.h"

#include <expected>
#include <filesystem>

namespace tavix::media {

struct LibraryThumbnail {
    static constexpr double kFrameTimeSeconds = 0.5;
    static constexpr int kMaxSidePx = 640;
    static constexpr double kJpegQuality = 0.7;

    // Grabs the frame of the movie and writes it to jpegPath. A failed write is logged and
    // otherwise ignored: the picture is still returned. Fails only when no frame can be had.
    static std::expected<RgbaImage, MediaError> make(const std::filesystem::path& movie,
                                                     const std::filesystem::path& jpegPath);
};

}  // namespace tavix::media
