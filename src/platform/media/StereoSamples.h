// Audio as two planes of 32-bit float samples (left, right) at 48 kHz, full scale -1..1. Value type.
#pragma once

#include <cstddef>
#include <vector>

namespace tavix::media {

struct StereoSamples {
    static constexpr int kSampleRate = 48000;

    std::vector<float> left;
    std::vector<float> right;

    size_t size() const { return left.size(); }
    void clear() {
        left.clear();
        right.clear();
    }
};

}  // namespace tavix::media
