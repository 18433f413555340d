// One audio source placed on a timeline, decoded in blocks as the timeline is mixed: the first audio
// track of a file, whose own time 0 plays at `fileZeroAt`, heard only within [from, to) of the
// timeline. addInto adds the source's share of a block of the timeline, scaled by a gain. Blocks are
// normally asked one after the other; a block earlier than the last one, or one far ahead, moves the
// decoder there (a player's seek). Sample indices count 48 kHz samples of the timeline from 0.
// Thread: one thread at a time. Owns: the file's reader and the decoded samples not mixed yet.
#pragma once

#include "platform/media/AudioReader.h"
#include "platform/media/StereoSamples.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <limits>

namespace tavix {

struct AudioPlacement {
    std::filesystem::path file;
    double fileZeroAt = 0;  // timeline seconds where the file's time 0 plays
    double from = -std::numeric_limits<double>::infinity();
    double to = 0;
};

class AudioFeed {
public:
    // Fails as AudioReader::open does.
    static std::expected<AudioFeed, media::MediaError> open(const AudioPlacement& placement);

    // Adds gain x this source's samples over [blockStart, blockStart + block.size()) into block.
    std::expected<void, media::MediaError> addInto(media::StereoSamples& block, int64_t blockStart, float gain);

private:
    // A jump ahead of at most this many samples is decoded through rather than sought: cheaper.
    static constexpr int64_t kDecodeThroughSamples = media::StereoSamples::kSampleRate;

    AudioFeed(media::AudioReader reader, const AudioPlacement& placement);
    int64_t bufferEnd() const { return bufferStart_ + static_cast<int64_t>(buffer_.size()); }
    void dropBefore(int64_t index);
    std::expected<void, media::MediaError> seekTo(int64_t index);

    media::AudioReader reader_;
    double fileZeroAt_;
    int64_t fromIndex_;
    int64_t toIndex_;
    int64_t bufferStart_;  // timeline index of buffer_'s first sample
    media::StereoSamples buffer_;
    int64_t nextBlock_ = std::numeric_limits<int64_t>::min();  // where the block after the last one starts
    bool ended_ = false;
};

}  // namespace tavix
