/*
 * Turns decoded audio frames into 48 kHz float planar stereo with libswresample. convert builds
 * the context from the first frame it gets, through prepare. For each frame it grows out by the
 * most samples the context may give and lets swr_convert write straight into both channel vectors
 * past their old end. It then trims the vectors to what was produced. A null frame flushes what
 * the context still holds, and does nothing before any frame has come.
 */
#include "platform/media/AudioResampler.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libavutil/channel_layout.h>
}

namespace tavix::media {

std::expected<void, MediaError> AudioResampler::prepare(const AVFrame& frame) {
    SwrContext* raw = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout input{};
    // A layout without channels or without a known order gets the default layout for its channel
    // count (one channel when the count is 0), so the mix always starts from a known layout.
    if (frame.ch_layout.nb_channels > 0 && frame.ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_copy(&input, &frame.ch_layout);
    else
        av_channel_layout_default(&input, frame.ch_layout.nb_channels > 0 ? frame.ch_layout.nb_channels : 1);
    int code = swr_alloc_set_opts2(&raw, &stereo, AV_SAMPLE_FMT_FLTP, StereoSamples::kSampleRate, &input,
                                   static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
    // Owned at once, so the context is freed on every return below.
    ResamplerPtr context(raw);
    bool mono = input.nb_channels == 1;
    // mono is read before the layout is released.
    av_channel_layout_uninit(&input);
    if (code < 0) return std::unexpected(avError("set up resampling", code));
    // The matrix has to be set before swr_init; its two entries give the single input to left and
    // right with weight 1.0 each.
    if (mono) {
        // matrix[output][input]: the one channel goes to left and right at full level.
        const double spread[2] = {1.0, 1.0};
        if (int c = swr_set_matrix(context.get(), spread, 1); c < 0) return std::unexpected(avError("mono spread", c));
    }
    if (int c = swr_init(context.get()); c < 0) return std::unexpected(avError("set up resampling", c));
    // Stored only after every step succeeded, so a failed prepare leaves context_ empty and the
    // next frame tries again.
    context_ = std::move(context);
    inputRate_ = frame.sample_rate;
    return {};
}

std::expected<void, MediaError> AudioResampler::convert(const AVFrame* frame, StereoSamples& out) {
    // A flush before any frame: nothing was ever buffered.
    if (!frame && !context_) return {};
    if (frame && !context_) {
        if (auto prepared = prepare(*frame); !prepared) return prepared;
    }
    int inputCount = frame ? frame->nb_samples : 0;
    // The most output that inputCount new samples plus the samples the context already holds can
    // give; the vectors are grown by this before converting.
    int capacity = swr_get_out_samples(context_.get(), inputCount);
    if (capacity < 0) return std::unexpected(avError("resample", capacity));
    size_t before = out.size();
    out.left.resize(before + capacity);
    out.right.resize(before + capacity);
    uint8_t* planes[2] = {reinterpret_cast<uint8_t*>(out.left.data() + before),
                          reinterpret_cast<uint8_t*>(out.right.data() + before)};
    int produced = swr_convert(context_.get(), planes, capacity,
                               frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, inputCount);
    // out goes back to its earlier size, so a failure leaves no partial samples.
    if (produced < 0) {
        out.left.resize(before);
        out.right.resize(before);
        return std::unexpected(avError("resample", produced));
    }
    // produced can be less than capacity, because the resampler may keep samples back for the next
    // call.
    out.left.resize(before + produced);
    out.right.resize(before + produced);
    return {};
}

}  // namespace tavix::media
