/*
 * Opens one AudioFeed per source placed on the exported timeline, then walks the output in
 * one-second blocks. Each block starts silent, every feed adds its gained samples into it, and the
 * block is appended to the AAC writer, whose finish completes the file. The first error from a
 * feed or from the writer ends the work.
 */
#include "render/ExportAudioPremix.h"

#include "platform/media/AacWriter.h"
#include "render/AudioFeed.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavix {
namespace {

using media::MediaError;
using media::StereoSamples;

// One second per block: few passes over the sources, a few hundred kilobytes per source in memory.
constexpr int64_t kBlockSamples = StereoSamples::kSampleRate;

}  // namespace

std::expected<void, MediaError> writeAudioPremix(const std::vector<PlacedAudio>& sources, double durationSeconds,
                                                 const std::filesystem::path& output,
                                                 const std::function<bool()>& stop) {
    std::vector<AudioFeed> feeds;
    feeds.reserve(sources.size());
    for (const PlacedAudio& source : sources) {
        AudioPlacement placement;
        placement.file = source.file;
        placement.fileZeroAt = source.startSeconds;
        placement.to = source.endSeconds;
        auto feed = AudioFeed::open(placement);
        // A single source that cannot be opened fails the whole mix.
        if (!feed) return std::unexpected(feed.error());
        feeds.push_back(std::move(*feed));
    }
    auto writer =
        media::AacWriter::create(output, media::AacEncoderSettings{StereoSamples::kSampleRate, 2, kPremixBitRate});
    if (!writer) return std::unexpected(writer.error());
    // A negative or zero duration gives no samples, so only finish runs. At 48 kHz, 2.5 s is
    // 120000 samples, written as blocks of 48000, 48000 and 24000.
    const int64_t total = std::max<int64_t>(0, std::llround(durationSeconds * StereoSamples::kSampleRate));
    StereoSamples block;
    for (int64_t start = 0; start < total; start += kBlockSamples) {
        if (stop && stop()) return std::unexpected(MediaError{"stopped"});
        const auto length = static_cast<size_t>(std::min(kBlockSamples, total - start));
        // Every block is reset to silence because the feeds add into it rather than overwrite it.
        block.left.assign(length, 0.0f);
        block.right.assign(length, 0.0f);
        // feeds[i] belongs to sources[i], since the feeds were opened in source order.
        for (size_t i = 0; i < feeds.size(); ++i)
            if (auto added = feeds[i].addInto(block, start, sources[i].gain); !added) return added;
        if (auto appended = writer->append(block, 0, length); !appended) return appended;
    }
    return writer->finish();
}

}  // namespace tavix
