/*
 * Puts the media layer behind the library's frame-grabber and still-image interfaces. Failures
 * become an empty optional or false, and grab and write failures are logged. An RgbaImage becomes
 * a MovieFrame by moving its pixels.
 */
#include "platform/media/MediaThumbnailSources.h"

#include "base/log/Log.h"
#include "platform/media/FrameGrabber.h"
#include "platform/media/JpegWriter.h"
#include "platform/media/VideoFrameReader.h"

#include <system_error>

namespace tavix::media {
namespace {

// Moves the pixel buffer rather than copying it, which leaves the image without pixels.
MovieFrame toMovieFrame(RgbaImage&& image) { return MovieFrame{image.width, image.height, std::move(image.pixels)}; }

}  // namespace

std::optional<MovieFrame> MediaMovieFrameGrabber::frameAt(const std::filesystem::path& movie, double seconds,
                                                          int maxEdgePx) {
    auto picture = grabVideoFrame(movie, seconds, maxEdgePx, maxEdgePx);
    if (!picture) {
        TAVIX_LOG("media", error, "no frame at %.3f s: %s", seconds, picture.error().message.c_str());
        return std::nullopt;
    }
    return toMovieFrame(std::move(*picture));
}

std::optional<MovieFrame> MediaStillImageFiles::load(const std::filesystem::path& image) {
    std::error_code error;
    // Checks for a regular file first, so a directory or a missing path gives nothing before
    // FFmpeg opens it.
    if (!std::filesystem::is_regular_file(image, error)) return std::nullopt;
    auto reader = VideoFrameReader::open(image);
    if (!reader) return std::nullopt;
    // A still picture opens as a one-frame video, and that first frame is the image.
    auto frame = reader->next();
    if (!frame || !*frame) return std::nullopt;
    return toMovieFrame(std::move((*frame)->image));
}

bool MediaStillImageFiles::writeJpeg(const MovieFrame& frame, const std::filesystem::path& file, double quality) {
    // Copies the frame's pixels into an RgbaImage, because the frame is const.
    RgbaImage picture{frame.widthPx, frame.heightPx, frame.rgba};
    auto written = media::writeJpeg(picture, file, quality);
    if (!written) TAVIX_LOG("media", error, "JPEG %s: %s", file.c_str(), written.error().message.c_str());
    return written.has_value();
}

}  // namespace tavix::media
