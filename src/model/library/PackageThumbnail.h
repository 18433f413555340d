// The library card's picture of a package: thumb.jpg when it loads as a picture, else the frame of
// screen.mov at 0.5 s fitted into 640 x 640, which is then cached as thumb.jpg (JPEG quality 0.7;
// a failed write only costs the cache).
// Thread: the caller's (the library calls it synchronously on the main thread).
#pragma once

#include "model/library/MovieFrameGrabber.h"
#include "model/library/StillImageFiles.h"

#include <filesystem>
#include <optional>

namespace tavix {

inline constexpr double kThumbnailFrameTime = 0.5;
inline constexpr int kThumbnailMaxEdgePx = 640;
inline constexpr double kThumbnailJpegQuality = 0.7;

// Nothing when there is neither a loadable thumb.jpg nor a frame of screen.mov.
std::optional<MovieFrame> packageThumbnail(const std::filesystem::path& package, MovieFrameGrabber& grabber,
                                           StillImageFiles& images);

}  // namespace tavix
