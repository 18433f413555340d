// The encoder speed preset for a live capture: the slowest (best looking at a given bit rate) that
// still keeps up with the frame rate on this machine, leaving room for grabbing, converting and the
// programs being recorded.
// Thread: any. Pure.
#pragma once

#include "platform/media/Encoder.h"

namespace tavix::media {

// cores: the processor cores the encoder may use (std::thread::hardware_concurrency()).
const char* realTimePreset(VideoCodec codec, int width, int height, int fps, unsigned cores);

}  // namespace tavix::media
