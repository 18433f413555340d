// Takes one picture out of a movie: the frame on display at a time, scaled to fit a box.
// Thread: any; each call opens and closes its own reader.
#pragma once

#include "platform/media/MediaError.h"
#include "platform/media/RgbaImage.h"

#include <expected>
#include <filesystem>

namespace tavix::media {

// The frame of the movie's video track on display at `seconds` after its first frame (the latest
// frame at or before that time, so a still stretch shows its one picture; the last frame when the
// track ends before it), scaled down to fit maxWidth x maxHeight with its aspect kept (never scaled
// up). Fails on a missing or unreadable movie or one without video frames.
std::expected<RgbaImage, MediaError> grabVideoFrame(const std::filesystem::path& movie, double seconds, int maxWidth,
                                                    int maxHeight);

// The largest size within the box with the picture's aspect, never larger than the picture and at
// least 1 x 1.
void fitWithin(int width, int height, int maxWidth, int maxHeight, int& fittedWidth, int& fittedHeight);

}  // namespace tavix::media
