// The error of every media operation: a technical description for the log and for error texts
// such as "写入失败：<message>". Value type.
#pragma once

#include <string>

namespace tavix::media {

struct MediaError {
    std::string message;
    int code = 0;  // FFmpeg's error code (AVERROR(errno) for system errors); 0 when there is none

    bool operator==(const MediaError&) const = default;
};

// "<what>: <FFmpeg's text for code>", for example "open /a/b.mov: No such file or directory".
MediaError avError(const std::string& what, int code);

}  // namespace tavix::media
