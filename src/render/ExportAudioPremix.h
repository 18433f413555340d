// The export's pre-mix: decodes each audio source, places it on the exported timeline, scales it by its
// gain, sums the sources and writes the sum as one stereo AAC track (48 kHz) into an M4A file that
// covers the whole video. Sources are streamed in blocks, so memory stays small for long recordings.
// Thread: any; the call blocks until the file is written.
#pragma once

#include "platform/media/MediaError.h"

#include <expected>
#include <filesystem>
#include <functional>
#include <vector>

namespace tavix {

// One source of the mix: the first audio track of `file`, whose time 0 plays at startSeconds of the
// exported timeline, cut at endSeconds (exported timeline), scaled by gain.
struct PlacedAudio {
    std::filesystem::path file;
    double startSeconds = 0;
    double endSeconds = 0;
    float gain = 1;

    bool operator==(const PlacedAudio&) const = default;
};

// Bit rate of the pre-mixed track: the system audio's own rate, so the mix loses no more than it.
inline constexpr int64_t kPremixBitRate = 160000;

// Writes the mix of the sources over [0, durationSeconds) into output. `stop` (when given) is asked
// before each block; a yes ends the work with an error. On failure the file may be incomplete; the
// caller removes it.
std::expected<void, media::MediaError> writeAudioPremix(const std::vector<PlacedAudio>& sources, double durationSeconds,
                                                        const std::filesystem::path& output,
                                                        const std::function<bool()>& stop = {});

}  // namespace tavix
