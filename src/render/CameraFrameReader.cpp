#include "render/CameraFrameReader.h"

#include "base/log/Log.h"

namespace tavix {

CameraFrameReader::CameraFrameReader(const std::filesystem::path& movie) {
    // Inert without a word: a recording without a usable camera movie simply has no picture-in-picture.
    if (auto opened = media::PrefetchingFrameReader::open(movie)) {
        reader_ = std::move(*opened);
        inert_ = false;
    }
}

const media::VideoFrame* CameraFrameReader::frame(double cameraSeconds) {
    if (finished_ || !reader_ || currentTime_ >= cameraSeconds) return current_ ? &*current_ : nullptr;
    while (currentTime_ < cameraSeconds) {
        auto decoded = reader_->next();
        if (!decoded || !*decoded) {
            // A damaged tail ends the movie like its real end: the last good frame stays.
            if (!decoded)
                TAVIX_LOG("render", error, "camera movie decoding stopped: %s", decoded.error().message.c_str());
            finished_ = true;
            reader_.reset();  // nothing more to decode: its thread ends now
            break;
        }
        if (current_) reader_->recycle(std::move(*current_));
        current_ = std::move(**decoded);
        currentTime_ = current_->ptsSeconds;
    }
    return current_ ? &*current_ : nullptr;
}

}  // namespace tavix
