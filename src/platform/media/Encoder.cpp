/*
 * Builds FFmpeg encoder contexts by encoder name for video (libx264 or libx265), AAC and mjpeg,
 * checks the settings before allocating, and wraps the send/receive loop. allocate and openContext
 * are shared by the three openers; each opener sets the context fields in between and opens with
 * its options. For video that may be reordered, receive checks each packet's decode time against
 * the previous one, so an Encoder keeps the last decode time between calls and must see its
 * packets in the order the codec gives them.
 */
#include "platform/media/Encoder.h"

#include "platform/media/FfmpegLog.h"

#include <algorithm>
#include <cmath>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace tavix::media {
namespace {

std::expected<CodecContextPtr, MediaError> allocate(const char* encoderName) {
    // Every opener passes here, so FFmpeg's log goes to the app's log before any encoder can write
    // to it.
    installFfmpegLog();
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
    if (!codec) return std::unexpected(MediaError{std::string("encoder ") + encoderName + " is not available"});
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context) return std::unexpected(MediaError{"cannot allocate an encoder"});
    return context;
}

std::expected<void, MediaError> openContext(AVCodecContext* context, AVDictionary** options) {
    // A failed open clears context->codec, so its name is taken first.
    const AVCodec* codec = context->codec;
    if (int code = avcodec_open2(context, codec, options); code < 0)
        return std::unexpected(avError(std::string("open encoder ") + codec->name, code));
    return {};
}

}  // namespace

int jpegQuantiserScale(double quality) {
    // Non-finite quality falls back to 0.75, and the clamp to 0.01..1 keeps 5000 / q from dividing
    // by zero. For example, 0.75 gives q 75, then 200 - 150 = 50 percent, and 50 * 8 / 100 = 4;
    // 0.25 gives 5000 / 25 = 200 percent, which is 16; 0.01 gives 5000 percent, which is 400,
    // clamped to 31.
    double q = std::clamp(std::isfinite(quality) ? quality : 0.75, 0.01, 1.0) * 100;
    double percent = q >= 50 ? 200 - 2 * q : 5000 / q;
    return std::clamp(static_cast<int>(std::lround(percent * 8 / 100)), 1, 31);
}

bool encoderTakesPicture(VideoCodec codec, int width, int height, int64_t bitRate) {
    if (codec == VideoCodec::hevc) return width >= kHevcSmallestSide && height >= kHevcSmallestSide;
    return bitRate >= kH264SmallestBitRate;
}

std::expected<Encoder, MediaError> Encoder::openVideo(const VideoEncoderSettings& s, bool globalHeader) {
    const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
    // yuv420p halves chroma each way, so odd sizes are refused before FFmpeg sees them.
    if (s.width <= 0 || s.height <= 0 || s.width % 2 || s.height % 2)
        return std::unexpected(MediaError{"video size must be even and positive: " + size});
    if (s.fps <= 0 || s.bitRate <= 0 || s.keyFrameInterval <= 0 || s.timeScale < 0)
        return std::unexpected(MediaError{"frame rate, bit rate and key frame interval must be positive"});
    if (!encoderTakesPicture(s.codec, s.width, s.height, s.bitRate))
        return std::unexpected(
            MediaError{"the encoder does not take " + size + " pictures at " + std::to_string(s.bitRate) + " bit/s",
                       AVERROR(EINVAL)});
    bool hevc = s.codec == VideoCodec::hevc;
    auto context = allocate(hevc ? "libx265" : "libx264");
    if (!context) return std::unexpected(context.error());
    AVCodecContext* c = context->get();
    c->width = s.width;
    c->height = s.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // With a timeScale of 90000 at 60 fps, pts count 1/90000 s ticks; with 0, each tick is one
    // frame.
    c->time_base = AVRational{1, s.timeScale > 0 ? s.timeScale : s.fps};
    c->framerate = AVRational{s.fps, 1};
    c->bit_rate = s.bitRate;
    c->gop_size = s.keyFrameInterval;
    // Allowed B-frames keep the encoder's default count; otherwise none.
    c->max_b_frames = s.allowBFrames ? c->max_b_frames : 0;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_range = AVCOL_RANGE_MPEG;
    c->sample_aspect_ratio = AVRational{1, 1};
    if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    const char* preset = !s.preset.empty() ? s.preset.c_str()
                         : hevc            ? VideoEncoderSettings::kHevcPreset
                                           : VideoEncoderSettings::kH264Preset;
    av_dict_set(&options, "preset", preset, 0);
    av_dict_set(&options, "forced-idr", "1", 0);
    if (s.zeroLatency) av_dict_set(&options, "tune", "zerolatency", 0);
    if (hevc) {
        // x265 takes its own parameters as one colon-separated string; keyint there carries the
        // same interval as gop_size.
        std::string params = "log-level=error:keyint=" + std::to_string(s.keyFrameInterval);
        if (!s.allowBFrames) params += ":bframes=0";
        av_dict_set(&options, "x265-params", params.c_str(), 0);
    } else {
        av_dict_set(&options, "profile", "high", 0);
        // x264 names the profile by the tools it used; the 8x8 transform makes every preset High.
        av_dict_set(&options, "x264-params", "8x8dct=1", 0);
        if (!s.allowBFrames) av_dict_set(&options, "bf", "0", 0);
    }
    auto opened = openContext(c, &options);
    // The options are freed whether or not the open succeeded, including any entries the encoder
    // left unused.
    av_dict_free(&options);
    if (!opened) return std::unexpected(opened.error());
    Encoder encoder(std::move(*context));
    encoder.reorders_ = s.allowBFrames;
    // Ticks per frame bound the reorder check: a timeScale of 90000 at 60 fps gives 1500, and 0
    // gives fps / fps = 1. The integer division gives 0 when timeScale is below fps, so the result
    // is raised to at least 1.
    encoder.ticksPerFrame_ = std::max(1, (s.timeScale > 0 ? s.timeScale : s.fps) / s.fps);
    return encoder;
}

std::expected<Encoder, MediaError> Encoder::openAac(const AacEncoderSettings& s, bool globalHeader) {
    if (s.channels < 1 || s.channels > 2 || s.sampleRate <= 0 || s.bitRate <= 0)
        return std::unexpected(MediaError{"AAC needs 1 or 2 channels and a positive rate"});
    auto context = allocate("aac");
    if (!context) return std::unexpected(context.error());
    AVCodecContext* c = context->get();
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = s.sampleRate;
    // The default layout for the count: mono for 1, stereo for 2.
    av_channel_layout_default(&c->ch_layout, s.channels);
    c->bit_rate = s.bitRate;
    c->time_base = AVRational{1, s.sampleRate};
    if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    auto opened = openContext(c, nullptr);
    if (!opened) return std::unexpected(opened.error());
    return Encoder(std::move(*context));
}

std::expected<Encoder, MediaError> Encoder::openJpeg(int width, int height, double quality) {
    if (width <= 0 || height <= 0) return std::unexpected(MediaError{"empty picture"});
    auto context = allocate("mjpeg");
    if (!context) return std::unexpected(context.error());
    AVCodecContext* c = context->get();
    c->width = width;
    c->height = height;
    c->pix_fmt = AV_PIX_FMT_YUVJ420P;
    c->color_range = AVCOL_RANGE_JPEG;
    // The encoder needs a time base set to open, even for a single picture.
    c->time_base = AVRational{1, 25};
    // With QSCALE, global_quality acts as a fixed quantiser, given in lambda units: the qscale
    // times FF_QP2LAMBDA.
    c->flags |= AV_CODEC_FLAG_QSCALE;
    c->global_quality = jpegQuantiserScale(quality) * FF_QP2LAMBDA;
    auto opened = openContext(c, nullptr);
    if (!opened) return std::unexpected(opened.error());
    return Encoder(std::move(*context));
}

std::expected<void, MediaError> Encoder::send(const AVFrame* frame) {
    // EOF means draining has already begun; as in Decoder::send, it is not reported as an error.
    if (int code = avcodec_send_frame(context_.get(), frame); code < 0 && code != AVERROR_EOF)
        return std::unexpected(avError("encode", code));
    return {};
}

std::expected<bool, MediaError> Encoder::receive(AVPacket* packet) {
    int code = avcodec_receive_packet(context_.get(), packet);
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return false;
    if (code < 0) return std::unexpected(avError("encode", code));
    // Only video opened with B-frames has its decode times checked; other packets pass unchanged.
    if (reorders_) mendDecodeTime(packet);
    return true;
}

// libx265 (3.5) never sets the decoding delay of a stream shorter than its B-frame delay and hands out
// decode times shifted by whatever its memory held; the muxer then fails the file. Such a short stream
// is not reordered, so a packet whose decode time cannot be right decodes when it is shown.
void Encoder::mendDecodeTime(AVPacket* packet) {
    constexpr int64_t kMostReorderedFrames = 16;  // the encoders' B-frame limit
    if (packet->pts == AV_NOPTS_VALUE) return;
    // A decode time is kept only if it is set, not after the show time, at most 16 frames before
    // it, and later than the last one. For example, at 1500 ticks a frame, pts 3000 with dts 3000
    // after a last 1500 stays as it is, while dts -30000 (33000 before, over the 24000 limit)
    // becomes 3000.
    const bool plausible = packet->dts != AV_NOPTS_VALUE && packet->dts <= packet->pts &&
                           packet->pts - packet->dts <= kMostReorderedFrames * ticksPerFrame_ &&
                           (!lastDecodeTime_ || packet->dts > *lastDecodeTime_);
    if (!plausible) packet->dts = packet->pts;
    // The kept or mended value is the bound for the next packet, so decode times strictly
    // increase.
    lastDecodeTime_ = packet->dts;
}

AVRational Encoder::timeBase() const { return context_->time_base; }

// frame_size is the count the opened encoder takes per frame; FFmpeg's aac encoder takes 1024
// samples.
int Encoder::frameSize() const { return context_->frame_size; }

}  // namespace tavix::media
