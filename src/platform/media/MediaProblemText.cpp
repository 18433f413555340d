/*
 * Maps an error's code to words for the user. FFmpeg's known codes and the whole-fragments code
 * are checked first. After that, a negated errno goes to the file layer's texts, and any other
 * code gives nothing.
 */
#include "platform/media/MediaProblemText.h"

#include "base/files/FileProblemText.h"
#include "platform/media/WholeFragmentsInput.h"

extern "C" {
#include <libavutil/error.h>
}

namespace tavix::media {

std::optional<std::string> problemText(const MediaError& error) {
    switch (error.code) {
        case 0:
            return std::nullopt;
        case AVERROR_INVALIDDATA:
            return "文件已损坏，或者格式无法识别";
        case AVERROR_EOF:
            return "文件不完整，提前结束了";
        case AVERROR_DECODER_NOT_FOUND:
        case AVERROR_DEMUXER_NOT_FOUND:
        case AVERROR_PATCHWELCOME:
            return "不支持这种视频格式";
        case AVERROR_ENCODER_NOT_FOUND:
            return "找不到所需的编码器";
        case kNothingWholeCode:
            return "录制在写完第一段之前就中断了，文件里还没有完整的内容";
        default:
            break;
    }
    // FFmpeg reports a system failure as the negated errno.
    if (error.code < 0 && error.code > -4096) return files::fileProblemText(-error.code);
    return std::nullopt;
}

}  // namespace tavix::media
