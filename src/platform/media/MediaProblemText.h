// The user's words (Chinese) for why a media operation failed, from the error's code: the file system's
// reasons (a full disk, no permission...) and FFmpeg's own (damaged data). MediaError's message is the
// technical text for the log; it never reaches the user through this.
// Thread: any. Pure.
#pragma once

#include "platform/media/MediaError.h"

#include <optional>
#include <string>

namespace tavix::media {

// For example "磁盘空间不足" or "文件已损坏，或者格式无法识别"; nothing when the code tells nothing (0,
// or an internal failure), so the caller says what it was doing instead.
std::optional<std::string> problemText(const MediaError& error);

}  // namespace tavix::media
