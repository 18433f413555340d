#include "platform/audio/SampleTimeline.h"

#include <algorithm>
#include <cmath>

namespace tavix::audio {

void SampleTimeline::restart(double start) {
    started_ = true;
    start_ = start;
    placed_ = 0;
    window_.clear();
    steering_ = false;
    allowance_ = 0;
}

int64_t SampleTimeline::correctionFor(int64_t frames, double capturedAt, double difference, bool& jump) {
    window_.emplace_back(capturedAt, difference);
    while (window_.front().first < capturedAt - kWindowSeconds) window_.pop_front();
    differences_.clear();
    for (const auto& [at, measured] : window_) differences_.push_back(measured);
    const auto middle = differences_.begin() + ptrdiff_t(differences_.size() / 2);
    std::nth_element(differences_.begin(), middle, differences_.end());
    const double distance = *middle;

    // A gap or an overlap once most measurements of the window agree on it (a single one may be a
    // stray: part of a burst read before the rest arrived).
    jump = std::abs(distance) > kJumpSeconds;
    if (jump) {
        steering_ = false;
        return std::llround(distance * sampleRate_);
    }
    if (std::abs(distance) > kSteerSeconds) steering_ = true;
    if (std::abs(distance) < kSettledSeconds) steering_ = false;
    if (!steering_) {
        allowance_ = 0;
        return 0;
    }
    allowance_ += double(frames) * kMaxStretch;
    const auto step = std::min<int64_t>(int64_t(allowance_), std::llround(std::abs(distance) * sampleRate_));
    allowance_ -= double(step);
    return distance > 0 ? step : -step;
}

std::vector<SampleTimeline::Block> SampleTimeline::place(std::span<const float> interleaved,
                                                         std::optional<double> capturedAt, double fallbackStart) {
    std::vector<Block> placed;
    if (started_ && !(capturedAt && *capturedAt - end() > kLongestSilenceSeconds)) {
        placed.push_back(follow(interleaved, capturedAt));
        return placed;
    }
    if (started_)
        restart(*capturedAt);  // after a long pause: at once, there is nothing to settle
    else {
        // Held back until kSettleSeconds of them were measured: the timeline starts where most of
        // them put it, not where the first (perhaps the early part of a burst) did.
        if (capturedAt && !firstMeasured_) firstMeasured_ = capturedAt;
        held_.push_back({{interleaved.begin(), interleaved.end()}, capturedAt});
        heldFrames_ += int64_t(interleaved.size()) / channels_;
        const bool settled = double(heldFrames_) / sampleRate_ >= kSettleSeconds ||
                             (capturedAt && *capturedAt - *firstMeasured_ >= kSettleSeconds);
        if (!settled) return placed;
        std::vector<double> starts;
        int64_t before = 0;
        for (const Held& block : held_) {
            if (block.capturedAt) starts.push_back(*block.capturedAt - double(before) / sampleRate_);
            before += int64_t(block.interleaved.size()) / channels_;
        }
        const auto middle = starts.begin() + ptrdiff_t(starts.size() / 2);
        std::nth_element(starts.begin(), middle, starts.end());
        restart(starts.empty() ? fallbackStart : *middle);
        std::vector<Held> held = std::move(held_);
        held_.clear();
        for (const Held& block : held) placed.push_back(follow(block.interleaved, block.capturedAt));
        return placed;
    }
    placed.push_back(follow(interleaved, capturedAt));
    return placed;
}

SampleTimeline::Block SampleTimeline::follow(std::span<const float> interleaved, std::optional<double> capturedAt) {
    const auto frames = int64_t(interleaved.size()) / channels_;
    Block block;
    block.pts = end();

    bool jump = false;
    int64_t extra = capturedAt ? correctionFor(frames, *capturedAt, *capturedAt - block.pts, jump) : 0;
    const auto channels = size_t(channels_);
    if (jump && extra > 0) {
        block.interleaved.assign(size_t(extra) * channels, 0.0f);
        block.interleaved.insert(block.interleaved.end(), interleaved.begin(), interleaved.end());
    } else if (jump) {
        const int64_t dropped = std::min(-extra, frames);
        extra = -dropped;  // the rest of an overlap longer than the block goes with the next blocks
        block.interleaved.assign(interleaved.begin() + ptrdiff_t(size_t(dropped) * channels), interleaved.end());
    } else if (extra != 0 && frames >= 2) {
        stretch(interleaved, extra, block.interleaved);
    } else {
        extra = 0;
        block.interleaved.assign(interleaved.begin(), interleaved.end());
    }
    placed_ += int64_t(block.interleaved.size() / channels);
    corrected_ += extra;
    // The frames measured so far now lie that much later (or earlier) on the timeline.
    for (auto& [at, measured] : window_) measured -= double(extra) / sampleRate_;
    return block;
}

void SampleTimeline::stretch(std::span<const float> interleaved, int64_t extraFrames, std::vector<float>& out) const {
    const auto channels = size_t(channels_);
    const auto frames = int64_t(interleaved.size() / channels);
    const int64_t made = std::max<int64_t>(frames + extraFrames, 1);
    out.resize(size_t(made) * channels);
    // The first and the last frame stay where they are; the frames between are read at evenly
    // spread positions.
    const double step = made > 1 ? double(frames - 1) / double(made - 1) : 0;
    for (int64_t i = 0; i < made; ++i) {
        const double position = double(i) * step;
        const auto left = std::min(int64_t(position), frames - 1);
        const auto right = std::min(left + 1, frames - 1);
        const auto weight = float(position - double(left));
        for (size_t c = 0; c < channels; ++c) {
            const float a = interleaved[size_t(left) * channels + c], b = interleaved[size_t(right) * channels + c];
            out[size_t(i) * channels + c] = a + (b - a) * weight;
        }
    }
}

}  // namespace tavix::audio
