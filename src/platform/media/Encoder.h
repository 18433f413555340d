// Encodes frames into packets: the export's video codecs (H.264 High with libx264, HEVC with
// libx265), AAC audio and single JPEG pictures.
// Thread: one thread at a time (libx264/libx265 run their own worker threads inside).
// Owns: the codec context.
#pragma once

#include "platform/media/AvHandles.h"
#include "platform/media/MediaError.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace tavix::media {

enum class VideoCodec { h264, hevc };

struct VideoEncoderSettings {
    VideoCodec codec = VideoCodec::h264;
    int width = 0;             // pixels, even, > 0
    int height = 0;            // pixels, even, > 0
    int fps = 60;              // frames per second
    int64_t bitRate = 0;       // average bits per second, > 0
    int keyFrameInterval = 0;  // at most this many frames from one key frame to the next, > 0
    bool allowBFrames = true;  // false for streams that must be readable while still being written
    // Each frame comes out as its packet before the next one goes in (no look-ahead, no frame threads): a
    // live file then holds every picture handed over so far, as far as it reached the disk. Otherwise the
    // encoder keeps the last dozen or so frames back, seconds of a screen that changes now and then.
    bool zeroLatency = false;
    // x264/x265 speed preset, the trade of encoding speed against quality at the given bit rate.
    // Empty: kH264Preset or kHevcPreset.
    std::string preset;
    // Ticks per second of the frames' pts (the time base is 1 / timeScale); 0: fps, one tick a frame.
    // Frames that come at varying intervals (a screen capture) count time in finer ticks.
    int timeScale = 0;

    // Faster than real time for 1080p60 on a desktop CPU, with clean screen content at the export's
    // bit rates (ExportSettings::kDefaultBppCoefficient, 0.08 bits per pixel).
    static constexpr const char* kH264Preset = "veryfast";
    static constexpr const char* kHevcPreset = "superfast";
};

struct AacEncoderSettings {
    int sampleRate = 48000;
    int channels = 2;  // 1 (mono) or 2 (stereo)
    int64_t bitRate = 160000;
};

// Whether the codec's encoder takes pictures of this size at this average bit rate (bits per second):
// libx265 needs at least kHevcSmallestSide pixels each way, and libx264's rate control counts whole
// kbit/s, so it needs at least kH264SmallestBitRate. openVideo refuses what the encoder would not take.
bool encoderTakesPicture(VideoCodec codec, int width, int height, int64_t bitRate);
inline constexpr int kHevcSmallestSide = 16;
inline constexpr int64_t kH264SmallestBitRate = 1000;

class Encoder {
public:
    // Input: yuv420p frames, BT.709 limited range; the stream is tagged BT.709 (primaries, transfer,
    // matrix). globalHeader: the muxer wants the codec headers out of band (mp4/mov do). A frame whose
    // pict_type is AV_PICTURE_TYPE_I becomes a key frame (IDR).
    static std::expected<Encoder, MediaError> openVideo(const VideoEncoderSettings& settings, bool globalHeader);
    // Input: float planar frames of frameSize() samples (the last one may be shorter), pts in samples.
    static std::expected<Encoder, MediaError> openAac(const AacEncoderSettings& settings, bool globalHeader);
    // Input: one yuvj420p frame (BT.601 full range, as JPEG defines). quality 0..1 as image
    // libraries use it (0.75 is a typical photo quality).
    static std::expected<Encoder, MediaError> openJpeg(int width, int height, double quality);

    // Feeds one frame; nullptr starts draining. Call receive until false before the next send.
    std::expected<void, MediaError> send(const AVFrame* frame);
    // true: a packet (timestamps in timeBase()); false: more input needed, or fully drained.
    // A video packet always decodes after the one before it and no later than it is shown.
    std::expected<bool, MediaError> receive(AVPacket* packet);

    const AVCodecContext* context() const { return context_.get(); }
    AVRational timeBase() const;
    int frameSize() const;

private:
    explicit Encoder(CodecContextPtr context) : context_(std::move(context)) {}
    void mendDecodeTime(AVPacket* packet);

    CodecContextPtr context_;
    // Set for video that may be reordered (B-frames): its packets' decode times are checked.
    bool reorders_ = false;
    int64_t ticksPerFrame_ = 1;  // in timeBase()
    std::optional<int64_t> lastDecodeTime_;
};

// The mjpeg quantiser scale (1 best .. 31 worst) equal in effect to an image library's quality:
// libjpeg scales its base table by 200 - 2Q percent (Q >= 50) or 5000 / Q percent, and the mjpeg
// encoder scales the same base table by qscale / 8.
int jpegQuantiserScale(double quality);

}  // namespace tavix::media
