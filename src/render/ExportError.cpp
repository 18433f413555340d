/*
 * Turns an ExportError into the user's text: reader and writer failures prefix their message,
 * noVideoTrack and cancelled have fixed texts, and the rest show the message alone.
 */
#include "render/ExportError.h"

namespace tavix {

std::string ExportError::description() const {
    switch (kind) {
        case Kind::readerFailed:
            return "读取失败：" + message;
        case Kind::writerFailed:
            return "写入失败：" + message;
        case Kind::noVideoTrack:
            return "源文件里没有视频轨";
        case Kind::cancelled:
            return "已取消";
        case Kind::refused:
        case Kind::platform:
        case Kind::gpuFailed:
            return message;
    }
    return message;
}

}  // namespace tavix
