/*
 * Returns a package's card picture, preferring the cached thumbnail file and otherwise taking a
 * frame of the screen movie, which it then tries to cache for next time.
 */
#include "model/library/PackageThumbnail.h"

#include "model/RecordingPackageFiles.h"
#include "base/log/Log.h"

namespace tavix {

std::optional<MovieFrame> packageThumbnail(const std::filesystem::path& package, MovieFrameGrabber& grabber,
                                           StillImageFiles& images) {
    const auto cached = package / package::kThumbnailFile;
    if (auto picture = images.load(cached)) return picture;
    const auto movie = package / package::kScreenFile;
    std::error_code error;
    // An error while checking counts as no movie, so the grabber is never asked for a missing
    // file.
    if (!std::filesystem::is_regular_file(movie, error)) return std::nullopt;
    auto frame = grabber.frameAt(movie, kThumbnailFrameTime, kThumbnailMaxEdgePx);
    if (!frame) return std::nullopt;
    // A failed write is only logged: the frame is still returned, and the next call grabs it
    // again.
    if (!images.writeJpeg(*frame, cached, kThumbnailJpegQuality))
        TAVIX_LOG("library", error, "thumbnail not cached: %s", cached.c_str());
    return frame;
}

}  // namespace tavix
