#include "platform/media/Encoder.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace tavix::media {
namespace {

// Fills every block malloc hands out with a pattern, the way reused memory looks in a process that has
// run for a while, to a library that forgets to initialise something.
class FreshMemoryNotZero {
public:
    FreshMemoryNotZero() { mallopt(M_PERTURB, 0x5a); }
    ~FreshMemoryNotZero() { mallopt(M_PERTURB, 0); }
    FreshMemoryNotZero(const FreshMemoryNotZero&) = delete;
    FreshMemoryNotZero& operator=(const FreshMemoryNotZero&) = delete;
};

struct Timing {
    int64_t pts;
    int64_t dts;
};

std::vector<Timing> encodeGreyFrames(VideoCodec codec, int frames) {
    auto encoder = Encoder::openVideo(VideoEncoderSettings{codec, 64, 48, 60, 400000, 60}, true);
    EXPECT_TRUE(encoder) << encoder.error().message;
    if (!encoder) return {};
    FramePtr frame = makeFrame();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = 64;
    frame->height = 48;
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    for (int plane = 0; plane < 3; ++plane)
        std::fill_n(frame->data[plane], frame->linesize[plane] * (plane == 0 ? 48 : 24), 128);
    PacketPtr packet = makePacket();
    std::vector<Timing> timings;
    auto drain = [&] {
        while (auto received = encoder->receive(packet.get())) {
            if (!*received) return;
            timings.push_back({packet->pts, packet->dts});
            av_packet_unref(packet.get());
        }
    };
    for (int i = 0; i <= frames; ++i) {
        frame->pts = i;
        EXPECT_TRUE(encoder->send(i < frames ? frame.get() : nullptr));
        drain();
    }
    return timings;
}

// The muxer refuses a packet decoded after it is shown or not after the one before it, and fails the
// whole file; libx265 gave such times to movies shorter than its B-frame delay.
TEST(EncoderTest, EveryPacketDecodesAfterTheOneBeforeAndNoLaterThanItIsShown) {
    FreshMemoryNotZero dirtyMemory;
    for (VideoCodec codec : {VideoCodec::hevc, VideoCodec::h264}) {
        for (int frames : {1, 2, 3, 8}) {
            auto timings = encodeGreyFrames(codec, frames);
            ASSERT_EQ(timings.size(), static_cast<size_t>(frames));
            for (size_t i = 0; i < timings.size(); ++i) {
                EXPECT_LE(timings[i].dts, timings[i].pts) << frames << " frames, packet " << i;
                EXPECT_GT(timings[i].dts, timings[i].pts - 16) << frames << " frames, packet " << i;
                if (i > 0) {
                    EXPECT_GT(timings[i].dts, timings[i - 1].dts) << frames << " frames, packet " << i;
                }
            }
        }
    }
}

// A refused encoder is an error to report, never a crash: neither what the encoders are known to refuse nor
// a refusal that only the library's open finds (an unknown preset).
TEST(EncoderTest, SettingsTheEncodersRefuseGiveAnErrorAndTheirLimitsOpen) {
    struct OpenCase {
        VideoCodec codec;
        int width, height;
        int64_t bitRate;
        const char* preset;
        bool opens;
    };
    const OpenCase cases[] = {
        {VideoCodec::hevc, 10, 10, 300, "", false},  // a 10x10 region clipped at the screen's corner
        {VideoCodec::hevc, 16, 14, 100000, "", false},
        {VideoCodec::hevc, 16, 16, 768, "", true},  // libx265 takes bit rates below 1 kbit/s
        {VideoCodec::h264, 8, 8, 307, "", false},   // 8x8 at 60 fps and 0.08 bits per pixel
        {VideoCodec::h264, 2, 2, 1000, "", true},
        {VideoCodec::h264, 64, 48, 400000, "no-such-preset", false},
        {VideoCodec::hevc, 64, 48, 400000, "no-such-preset", false},
    };
    for (const OpenCase& c : cases) {
        VideoEncoderSettings settings{c.codec, c.width, c.height, 60, c.bitRate, 120};
        settings.preset = c.preset;
        const auto encoder = Encoder::openVideo(settings, true);
        EXPECT_EQ(encoder.has_value(), c.opens) << c.width << "x" << c.height << " " << c.bitRate << " " << c.preset;
        EXPECT_EQ(encoderTakesPicture(c.codec, c.width, c.height, c.bitRate), c.opens || *c.preset);
        if (!encoder) {
            EXPECT_FALSE(encoder.error().message.empty());
        }
    }
}

}  // namespace
}  // namespace tavix::media
