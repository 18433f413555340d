// Why an export ended without a finished file. description() is the text shown to the user.
// Value type; any thread.
#pragma once

#include <string>

namespace tavix {

struct ExportError {
    enum class Kind {
        readerFailed,  // "读取失败：" + message
        writerFailed,  // "写入失败：" + message
        noVideoTrack,  // "源文件里没有视频轨"
        cancelled,     // "已取消"
        refused,       // settings or a destination that cannot be exported to; message is the whole text
        platform,      // a file or media service failed before the frames started; message is the whole text
        gpuFailed,     // the export's OpenGL work failed (context, output buffers, textures); message is the
                       // whole text, "写入失败：…" where the output buffer or a texture could not be made
    };

    Kind kind = Kind::platform;
    std::string message;

    static ExportError readerFailed(std::string message) { return {Kind::readerFailed, std::move(message)}; }
    static ExportError writerFailed(std::string message) { return {Kind::writerFailed, std::move(message)}; }
    static ExportError noVideoTrack() { return {Kind::noVideoTrack, {}}; }
    static ExportError cancelled() { return {Kind::cancelled, {}}; }
    static ExportError refused(std::string text) { return {Kind::refused, std::move(text)}; }
    static ExportError platform(std::string text) { return {Kind::platform, std::move(text)}; }
    static ExportError gpuFailed(std::string text) { return {Kind::gpuFailed, std::move(text)}; }

    std::string description() const;

    bool operator==(const ExportError&) const = default;
};

}  // namespace tavix
