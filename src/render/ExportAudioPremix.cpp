#include "render/ExportAudioPremix.h"

#include "platform/media/AacWriter.h"
#include "platform/media/AudioReader.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavix {
namespace {

using media::AudioReader;
using media::MediaError;
using media::StereoSamples;

// One second per block: few passes over the sources, a few hundred kilobytes per source in memory.
constexpr int64_t kBlockSamples = StereoSamples::kSampleRate;

int64_t sampleIndex(double seconds) { return std::llround(seconds * StereoSamples::kSampleRate); }

// A source's decoded samples not yet mixed; `bufferStart` is the exported sample index of the first.
class SourceFeed {
public:
    SourceFeed(AudioReader reader, const PlacedAudio& placed)
        : reader_(std::move(reader)),
          bufferStart_(sampleIndex(placed.startSeconds + reader_.startSeconds())),
          endIndex_(sampleIndex(placed.endSeconds)),
          gain_(placed.gain) {}

    // Adds this source's share of [blockStart, blockStart + block.size()) into block.
    std::expected<void, MediaError> addInto(StereoSamples& block, int64_t blockStart) {
        const int64_t blockEnd = blockStart + static_cast<int64_t>(block.size());
        const int64_t wanted = std::min(blockEnd, endIndex_);
        while (!ended_ && bufferEnd() < wanted) {
            auto more = reader_.read(buffer_);
            if (!more) return std::unexpected(more.error());
            ended_ = !*more;
        }
        const int64_t from = std::max(blockStart, bufferStart_);
        const int64_t to = std::min(wanted, bufferEnd());
        for (int64_t i = from; i < to; ++i) {
            block.left[size_t(i - blockStart)] += gain_ * buffer_.left[size_t(i - bufferStart_)];
            block.right[size_t(i - blockStart)] += gain_ * buffer_.right[size_t(i - bufferStart_)];
        }
        dropBefore(blockEnd);
        return {};
    }

private:
    int64_t bufferEnd() const { return bufferStart_ + static_cast<int64_t>(buffer_.size()); }

    void dropBefore(int64_t index) {
        const auto count = static_cast<std::ptrdiff_t>(std::clamp<int64_t>(index - bufferStart_, 0, buffer_.size()));
        buffer_.left.erase(buffer_.left.begin(), buffer_.left.begin() + count);
        buffer_.right.erase(buffer_.right.begin(), buffer_.right.begin() + count);
        bufferStart_ += count;
    }

    AudioReader reader_;
    int64_t bufferStart_;
    int64_t endIndex_;
    float gain_;
    StereoSamples buffer_;
    bool ended_ = false;
};

}  // namespace

std::expected<void, MediaError> writeAudioPremix(const std::vector<PlacedAudio>& sources, double durationSeconds,
                                                 const std::filesystem::path& output) {
    std::vector<SourceFeed> feeds;
    feeds.reserve(sources.size());
    for (const PlacedAudio& source : sources) {
        auto reader = AudioReader::open(source.file);
        if (!reader) return std::unexpected(reader.error());
        feeds.emplace_back(std::move(*reader), source);
    }
    auto writer =
        media::AacWriter::create(output, media::AacEncoderSettings{StereoSamples::kSampleRate, 2, kPremixBitRate});
    if (!writer) return std::unexpected(writer.error());
    const int64_t total = std::max<int64_t>(0, sampleIndex(durationSeconds));
    StereoSamples block;
    for (int64_t start = 0; start < total; start += kBlockSamples) {
        const auto length = static_cast<size_t>(std::min(kBlockSamples, total - start));
        block.left.assign(length, 0.0f);
        block.right.assign(length, 0.0f);
        for (SourceFeed& feed : feeds)
            if (auto added = feed.addInto(block, start); !added) return added;
        if (auto appended = writer->append(block, 0, length); !appended) return appended;
    }
    return writer->finish();
}

}  // namespace tavix
