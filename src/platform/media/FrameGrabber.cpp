/*
 * Grabs one still from a movie. It opens a reader, sets the fitted output size before reading any
 * frame, and takes the first frame's time as the origin. It then asks for the frame on display
 * that many seconds later.
 */
#include "platform/media/FrameGrabber.h"

#include "platform/media/VideoFrameReader.h"

#include <algorithm>
#include <cmath>

namespace tavix::media {

void fitWithin(int width, int height, int maxWidth, int maxHeight, int& fittedWidth, int& fittedHeight) {
    // For example, 1920 x 1080 into 640 x 640 gives scale min(1, 0.333, 0.593) = 0.333, which
    // makes 640 x 360. The 1.0 keeps smaller pictures at their own size.
    double scale = std::min({1.0, static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height});
    // The floor of 1 keeps a thin picture visible: 4000 x 2 into 640 gives a height of round(0.32)
    // = 0, which is raised to 1.
    fittedWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    fittedHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
}

std::expected<RgbaImage, MediaError> grabVideoFrame(const std::filesystem::path& movie, double seconds, int maxWidth,
                                                    int maxHeight) {
    auto reader = VideoFrameReader::open(movie);
    if (!reader) return std::unexpected(reader.error());
    int width = 0, height = 0;
    fitWithin(reader->info().width, reader->info().height, maxWidth, maxHeight, width, height);
    reader->setOutputSize(width, height);
    // Times count from the first frame, as on the recording's time line.
    auto first = reader->next();
    if (!first) return std::unexpected(first.error());
    if (!*first) return std::unexpected(MediaError{"no video frame in " + movie.string()});
    VideoFrame frame = std::move(**first);
    // `frame` goes in as the first frame and comes out as the frame shown. With a first frame at
    // 0.2 s and seconds 0.5, the target is 0.7 s.
    auto shown = reader->frameOnDisplayAt(frame.ptsSeconds + seconds, frame);
    if (!shown) return std::unexpected(shown.error());
    if (!*shown) return std::unexpected(MediaError{"no video frame in " + movie.string()});
    return std::move(frame.image);
}

}  // namespace tavix::media
