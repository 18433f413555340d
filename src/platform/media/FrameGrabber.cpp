#include "platform/media/FrameGrabber.h"

#include "platform/media/VideoFrameReader.h"

#include <algorithm>
#include <cmath>

namespace tavix::media {

void fitWithin(int width, int height, int maxWidth, int maxHeight, int& fittedWidth, int& fittedHeight) {
    double scale = std::min({1.0, static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height});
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
    auto frame = reader->seek(seconds);
    if (!frame) return std::unexpected(frame.error());
    if (*frame) return std::move((*frame)->image);
    // A movie shorter than the time: its last frame is the one on screen at that time.
    auto first = reader->seek(0);
    if (!first) return std::unexpected(first.error());
    if (!*first) return std::unexpected(MediaError{"no video frame in " + movie.string()});
    VideoFrame last = std::move(**first);
    while (true) {
        auto got = reader->next(last);
        if (!got) return std::unexpected(got.error());
        if (!*got) return std::move(last.image);
    }
}

}  // namespace tavix::media
