// Owning smart pointers for FFmpeg objects, so every wrapper releases them on every path. The FFmpeg
// types are only declared here: their headers are included by the .cpp files of the media layer alone,
// so nothing above it sees FFmpeg.
// Thread: the objects themselves are not thread-safe; a handle belongs to one thread at a time.
#pragma once

#include <memory>

struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVRational;
struct AVStream;
struct SwrContext;
struct SwsContext;

namespace tavix::media {

struct FrameDeleter {
    void operator()(AVFrame* frame) const;
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const;
};
struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const;
};
struct InputContextDeleter {
    void operator()(AVFormatContext* context) const;
};
struct ScalerDeleter {
    void operator()(SwsContext* context) const;
};
struct ResamplerDeleter {
    void operator()(SwrContext* context) const;
};
struct AudioFifoDeleter {
    void operator()(AVAudioFifo* fifo) const;
};

using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using InputContextPtr = std::unique_ptr<AVFormatContext, InputContextDeleter>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerDeleter>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerDeleter>;
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, AudioFifoDeleter>;

// av_frame_alloc / av_packet_alloc wrapped; they abort only when memory is exhausted.
FramePtr makeFrame();
PacketPtr makePacket();

}  // namespace tavix::media
