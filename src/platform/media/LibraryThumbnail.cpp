/*
 * Makes the library thumbnail in two steps: it grabs the frame, then writes it as JPEG. Only the
 * grab can fail the call.
 */
#include "platform/media/LibraryThumbnail.h"

#include "base/log/Log.h"
#include "platform/media/FrameGrabber.h"
#include "platform/media/JpegWriter.h"

namespace tavix::media {

std::expected<RgbaImage, MediaError> LibraryThumbnail::make(const std::filesystem::path& movie,
                                                            const std::filesystem::path& jpegPath) {
    auto picture = grabVideoFrame(movie, kFrameTimeSeconds, kMaxSidePx, kMaxSidePx);
    // A failed grab returns its error unchanged, and no file is written.
    if (!picture) return picture;
    if (auto written = writeJpeg(*picture, jpegPath, kJpegQuality); !written)
        TAVIX_LOG("library", error, "thumbnail not saved: %s", written.error().message.c_str());
    return picture;
}

}  // namespace tavix::media
