// Reading and writing single pictures, for the library's cached thumbnails ("thumb.jpg").
// The media layer implements it. Thread: the caller's; blocks while it decodes or encodes.
#pragma once

#include "model/library/MovieFrameGrabber.h"

#include <filesystem>
#include <optional>

namespace tavix {

class StillImageFiles {
public:
    virtual ~StillImageFiles() = default;
    // The picture in an image file; nothing when the file is missing or is not a picture.
    virtual std::optional<MovieFrame> load(const std::filesystem::path& image) = 0;
    // Writes the picture as a JPEG file with quality 0..1; false when it could not be written.
    virtual bool writeJpeg(const MovieFrame& frame, const std::filesystem::path& file, double quality) = 0;
};

}  // namespace tavix
