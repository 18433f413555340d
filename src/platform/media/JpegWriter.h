// Encodes a picture as a baseline JPEG file (4:2:0, full-range BT.601 as JPEG defines).
// Thread: any.
#pragma once

#include "platform/media/MediaError.h"
#include "platform/media/RgbaImage.h"

#include <expected>
#include <filesystem>
#include <string>

namespace tavix::media {

// The JPEG bytes of the picture (alpha ignored). quality 0..1 as image libraries use it
// (see jpegQuantiserScale).
std::expected<std::string, MediaError> encodeJpeg(const RgbaImage& picture, double quality);

// encodeJpeg written to the path atomically: readers see the old file or the whole new one.
std::expected<void, MediaError> writeJpeg(const RgbaImage& picture, const std::filesystem::path& path, double quality);

}  // namespace tavix::media
