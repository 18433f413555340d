/*
 * Turns volumes into clamped gains, tests gain lists for unity, formats them for the log, and
 * works out the microphone's offset and insertion time.
 */
#include "render/ExportAudioGains.h"

#include <charconv>
#include <cmath>

namespace tavix {

float gainFromVolume(double volume) {
    // The NaN test comes first because every comparison with NaN is false.
    if (std::isnan(volume) || volume >= kUpperGain) return static_cast<float>(kUpperGain);
    if (volume < 0) return 0.0f;
    return static_cast<float>(volume);
}

bool allGainsUnity(const std::vector<AudioGainEntry>& gains) {
    for (const AudioGainEntry& entry : gains)
        if (!(std::abs(entry.gain - 1.0f) <= kGainTolerance)) return false;
    return true;
}

std::string describeGains(const std::vector<AudioGainEntry>& gains) {
    std::string text;
    for (const AudioGainEntry& entry : gains) {
        char number[64];
        // Fixed format without a precision gives the shortest text that reads back as the same
        // value. 1.0f yields "1", which becomes "1.0" below.
        auto [end, error] = std::to_chars(number, number + sizeof number, entry.gain, std::chars_format::fixed);
        std::string gain = error == std::errc() ? std::string(number, end) : std::string("?");
        if (gain.find('.') == std::string::npos) gain += ".0";
        if (!text.empty()) text += ' ';
        text += std::to_string(entry.trackId) + ":" + gain;
    }
    return text;
}

double micOffsetSeconds(const RecordingMeta& meta) {
    if (!meta.micFirstSamplePTS || !meta.firstFramePTS) return 0;
    return *meta.micFirstSamplePTS - *meta.firstFramePTS;
}

double micInsertSeconds(double offsetSeconds) {
    // The negated test sends NaN to 0 as well as negative offsets.
    if (!(offsetSeconds > 0)) return 0;
    // For example, 0.0512 s × 600 = 30.72, which rounds to 31, giving 31/600 ≈ 0.05167 s.
    return std::round(offsetSeconds * kOffsetTimescale) / kOffsetTimescale;
}

}  // namespace tavix
