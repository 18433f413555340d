#include "platform/media/RealTimePreset.h"

#include <algorithm>

namespace tavix::media {
namespace {

struct PresetCost {
    const char* name;
    double coreMsPerMegapixel;  // encoder CPU time per frame, full-screen motion, measured with x264/x265
};

// Slowest first. Costs from encoding moving test patterns at 720p to 1440p with ffmpeg on this
// project's build machine; slower presets do not spread over enough threads to hold 60 fps however
// many cores there are.
constexpr PresetCost kHevcPresets[] = {{"superfast", 30}, {"ultrafast", 21}};
constexpr PresetCost kH264Presets[] = {{"superfast", 12}, {"ultrafast", 7}};
// The share of the cores the encoder may plan on: what is recorded (a game, a build, a video call)
// needs the machine too, and a preset that needs more than this drops frames when it is busy.
constexpr double kEncoderShareOfCores = 0.2;

}  // namespace

const char* realTimePreset(VideoCodec codec, int width, int height, int fps, unsigned cores) {
    const auto& presets = codec == VideoCodec::hevc ? kHevcPresets : kH264Presets;
    const double megapixelsPerSecond = double(width) * height * std::max(fps, 1) / 1e6;
    const double budgetCoreMs = kEncoderShareOfCores * std::max(cores, 1u) * 1000;
    for (const PresetCost& preset : presets)
        if (preset.coreMsPerMegapixel * megapixelsPerSecond <= budgetCoreMs) return preset.name;
    return std::end(presets)[-1].name;
}

}  // namespace tavix::media
