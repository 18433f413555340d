/*
 * Gives the deleters behind the owning FFmpeg handles, each calling the matching FFmpeg free
 * function, and the allocators for frames and packets. The free functions that take a pointer's
 * address clear only the deleter's local copy.
 */
#include "platform/media/AvHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace tavix::media {

void FrameDeleter::operator()(AVFrame* frame) const { av_frame_free(&frame); }
void PacketDeleter::operator()(AVPacket* packet) const { av_packet_free(&packet); }
void CodecContextDeleter::operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
void InputContextDeleter::operator()(AVFormatContext* context) const { avformat_close_input(&context); }
void ScalerDeleter::operator()(SwsContext* context) const { sws_freeContext(context); }
void ResamplerDeleter::operator()(SwrContext* context) const { swr_free(&context); }
void AudioFifoDeleter::operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }

// Wrapped at once, so the frame is freed through FrameDeleter when the handle goes.
FramePtr makeFrame() { return FramePtr(av_frame_alloc()); }
PacketPtr makePacket() { return PacketPtr(av_packet_alloc()); }

}  // namespace tavix::media
