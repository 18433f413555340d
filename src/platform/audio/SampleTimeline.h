// Keeps the samples of a recorded stream on the host clock. Writers place audio by counting samples
// from a buffer's time, so a device clock that runs a little fast or slow against the host clock
// (some hundred parts per million are common) would move the sound away from the picture by a
// fraction of a second an hour. Each block arrives with the host time its first frame was captured
// at, as measured from its arrival (off by up to some 25 ms: part of a burst still on its way, a
// source's changing latency reports); place() stamps it with where the frames so far end instead.
// The distance between the two is the median difference measured over the last kWindowSeconds;
// when it grows beyond kSteerSeconds the blocks are stretched or squeezed by at most kMaxStretch
// (frames repeated or dropped, interpolated linearly) until it is below kSettledSeconds. A large
// distance (a source that delivered nothing for a while, like the monitor of an idle sink, or sound
// lost while the machine was too busy to read it) is closed at once with silence or by dropping.
// Thread: one at a time. Owns: the blocks held back before the start.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace tavix::audio {

class SampleTimeline {
public:
    // Long enough for a median that stray measurements do not move, short enough to notice a gap quickly.
    static constexpr double kWindowSeconds = 0.2;
    // Steering starts beyond this distance: above what the median of the measurements scatters,
    // well inside the 20 ms that sound and picture may be apart.
    static constexpr double kSteerSeconds = 0.008;
    // Steering goes on until the distance is this small, so the timeline does not stay at the edge
    // of kSteerSeconds.
    static constexpr double kSettledSeconds = 0.002;
    // At most this share of the frames is added or removed while steering: 0.5 % (5000 ppm) outruns
    // any real clock drift and is too small a pitch change to notice.
    static constexpr double kMaxStretch = 0.005;
    // A distance this large is a gap of sound rather than drift: it is closed at once.
    static constexpr double kJumpSeconds = 0.05;
    // The first blocks are held back until this much sound or time has been measured, so that the
    // timeline starts where most measurements put it.
    static constexpr double kSettleSeconds = 0.1;
    // A gap longer than this (nothing played for a while) is not filled here: the timeline starts
    // again at the block's time, and the writer, which places blocks by their time, fills it.
    static constexpr double kLongestSilenceSeconds = 1.0;

    SampleTimeline(int sampleRate, int channels) : sampleRate_(sampleRate), channels_(channels) {}

    struct Block {
        std::vector<float> interleaved;  // frames × channels
        double pts = 0;                  // host seconds of the first frame
    };

    // The blocks that go on the timeline now: this one right after the frames placed before,
    // stamped with their end (after a gap longer than kLongestSilenceSeconds: at its own time); the
    // first kSettleSeconds all at once, when they have been measured, from where their
    // measurements put the first (from `fallbackStart` when none could be measured). capturedAt:
    // the measured host time of the block's first frame; nothing when it could not be measured (the
    // block then just follows on).
    std::vector<Block> place(std::span<const float> interleaved, std::optional<double> capturedAt,
                             double fallbackStart);

    // Frames added (positive) or removed (negative) so far, silence and jumps included.
    int64_t correctedFrames() const { return corrected_; }

private:
    double end() const { return start_ + double(placed_) / sampleRate_; }
    void restart(double start);
    Block follow(std::span<const float> interleaved, std::optional<double> capturedAt);
    // The frames to add (or remove) for the block: nothing, a jump or a step of steering.
    int64_t correctionFor(int64_t frames, double capturedAt, double difference, bool& jump);
    void stretch(std::span<const float> interleaved, int64_t extraFrames, std::vector<float>& out) const;

    struct Held {
        std::vector<float> interleaved;
        std::optional<double> capturedAt;
    };

    const int sampleRate_;
    const int channels_;
    std::vector<Held> held_;  // before the start
    int64_t heldFrames_ = 0;
    std::optional<double> firstMeasured_;
    bool started_ = false;
    double start_ = 0;    // host time of the timeline's first frame
    int64_t placed_ = 0;  // frames placed since
    // (measured time, measured minus placed) of the blocks of the last kWindowSeconds.
    std::deque<std::pair<double, double>> window_;
    std::vector<double> differences_;  // room to find the median in, kept to spare an allocation a block
    bool steering_ = false;
    double allowance_ = 0;  // frames steering may add or remove by now
    int64_t corrected_ = 0;
};

}  // namespace tavix::audio
