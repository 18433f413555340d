/*
 * Routes FFmpeg's log into the app's log once per process: installFfmpegLog sets the level and the
 * callback under a once flag, and forward formats each warning or error as one line.
 */
#include "platform/media/FfmpegLog.h"

#include "base/log/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

namespace tavix::media {
namespace {

void forward(void* object, int level, const char* format, va_list args) {
    // Anything less severe than a warning is dropped; errors and worse log as error, and warnings
    // log as notice.
    if (level > AV_LOG_WARNING) return;
    char line[1024];
    int prefix = 1;
    av_log_format_line2(object, level, format, args, line, sizeof line, &prefix);
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.empty()) return;
    if (level <= AV_LOG_ERROR)
        TAVIX_LOG("media", error, "%s", text.c_str());
    else
        TAVIX_LOG("media", notice, "%s", text.c_str());
}

}  // namespace

void installFfmpegLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_WARNING);
        av_log_set_callback(forward);
    });
}

}  // namespace tavix::media
