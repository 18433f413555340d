// The media layer's side of the library thumbnail: frames grabbed from movies and JPEG pictures read
// and written with FFmpeg.
// Thread: any; every call opens and closes what it needs.
#pragma once

#include "model/library/MovieFrameGrabber.h"
#include "model/library/StillImageFiles.h"

namespace tavix::media {

class MediaMovieFrameGrabber : public MovieFrameGrabber {
public:
    std::optional<MovieFrame> frameAt(const std::filesystem::path& movie, double seconds, int maxEdgePx) override;
};

class MediaStillImageFiles : public StillImageFiles {
public:
    std::optional<MovieFrame> load(const std::filesystem::path& image) override;
    bool writeJpeg(const MovieFrame& frame, const std::filesystem::path& file, double quality) override;
};

}  // namespace tavix::media
