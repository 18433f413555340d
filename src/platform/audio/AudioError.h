// The error of every audio-server operation: a readable reason ("Connection refused", "no server
// answered within 1 s", ...) for logs and for error texts such as "麦克风会话创建失败：<message>".
// Value type.
#pragma once

#include <string>

namespace tavix::audio {

struct AudioError {
    std::string message;

    bool operator==(const AudioError&) const = default;
};

}  // namespace tavix::audio
