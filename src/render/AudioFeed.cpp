/*
 * Mixes one placed audio file into timeline blocks. Each addInto call reads forward into buffer_
 * until the block's end, clipped at `to`. It then adds the part where block, buffer and [from, to)
 * overlap, scaled by gain, and drops what lies before the block's end. A block that goes backward,
 * or starts more than kDecodeThroughSamples past the decoded data, first goes through seekTo,
 * which empties the buffer and re-anchors bufferStart_.
 */
#include "render/AudioFeed.h"

#include <algorithm>
#include <cmath>

namespace tavix {
namespace {

using media::StereoSamples;

int64_t sampleIndex(double seconds) {
    // Infinite bounds map to the int64 limits, so an open `from` stays below every index and
    // llround never sees infinity; finite times round to the nearest sample, so 1.5 s at 48 kHz
    // gives 72000.
    if (std::isinf(seconds))
        return seconds < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return std::llround(seconds * StereoSamples::kSampleRate);
}

}  // namespace

std::expected<AudioFeed, media::MediaError> AudioFeed::open(const AudioPlacement& placement) {
    auto reader = media::AudioReader::open(placement.file);
    if (!reader) return std::unexpected(reader.error());
    return AudioFeed(std::move(*reader), placement);
}

AudioFeed::AudioFeed(media::AudioReader reader, const AudioPlacement& placement)
    : reader_(std::move(reader)),
      fileZeroAt_(placement.fileZeroAt),
      fromIndex_(sampleIndex(placement.from)),
      toIndex_(sampleIndex(placement.to)),
      bufferStart_(sampleIndex(placement.fileZeroAt + reader_.startSeconds())) {}

std::expected<void, media::MediaError> AudioFeed::seekTo(int64_t index) {
    // Timeline index to file seconds: index 96000 with fileZeroAt 1.0 is 2 s - 1 s = 1 s into the
    // file.
    const double fileSeconds = static_cast<double>(index) / StereoSamples::kSampleRate - fileZeroAt_;
    if (auto sought = reader_.seek(fileSeconds); !sought) return sought;
    buffer_.clear();
    ended_ = false;
    // The file has no samples before its start, so the buffer is anchored no earlier than
    // startSeconds.
    bufferStart_ = sampleIndex(fileZeroAt_ + std::max(fileSeconds, reader_.startSeconds()));
    return {};
}

std::expected<void, media::MediaError> AudioFeed::addInto(StereoSamples& block, int64_t blockStart, float gain) {
    const int64_t blockEnd = blockStart + static_cast<int64_t>(block.size());
    // nextBlock_ starts at the int64 minimum, so the first call seeks only when its block starts
    // more than kDecodeThroughSamples past the buffer's end.
    if (blockStart < nextBlock_ || blockStart > std::max(nextBlock_, bufferEnd()) + kDecodeThroughSamples)
        if (auto sought = seekTo(blockStart); !sought) return sought;
    nextBlock_ = blockEnd;
    const int64_t wanted = std::min(blockEnd, toIndex_);
    while (!ended_ && bufferEnd() < wanted) {
        auto more = reader_.read(buffer_);
        if (!more) return std::unexpected(more.error());
        ended_ = !*more;
    }
    const int64_t from = std::max({blockStart, bufferStart_, fromIndex_});
    const int64_t to = std::min(wanted, bufferEnd());
    for (int64_t i = from; i < to; ++i) {
        block.left[size_t(i - blockStart)] += gain * buffer_.left[size_t(i - bufferStart_)];
        block.right[size_t(i - blockStart)] += gain * buffer_.right[size_t(i - bufferStart_)];
    }
    // Samples from blockEnd on stay buffered for the next block.
    dropBefore(blockEnd);
    return {};
}

void AudioFeed::dropBefore(int64_t index) {
    // Clamped, so an index before bufferStart_ drops nothing and one past the end empties the
    // buffer.
    const auto count = static_cast<std::ptrdiff_t>(std::clamp<int64_t>(index - bufferStart_, 0, buffer_.size()));
    buffer_.left.erase(buffer_.left.begin(), buffer_.left.begin() + count);
    buffer_.right.erase(buffer_.right.begin(), buffer_.right.begin() + count);
    bufferStart_ += count;
}

}  // namespace tavix
