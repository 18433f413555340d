/*
 * Builds a MediaError that joins the caller's words with FFmpeg's text for the code and keeps the
 * code itself.
 */
#include "platform/media/MediaError.h"

extern "C" {
#include <libavutil/error.h>
}

namespace tavix::media {

MediaError avError(const std::string& what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return MediaError{what + ": " + text, code};
}

}  // namespace tavix::media
