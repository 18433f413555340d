// How an edited recording becomes a video file: container and codec, output height, frame rate and
// bit-rate coefficient, plus the output size and size estimate that follow from them.
// A plain value without defaults: whoever makes one supplies all four fields.
// Thread: any. Pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavix {

struct ExportSettings {
    // Container and video codec: mp4 is H.264 in MPEG-4, mov is HEVC in QuickTime.
    enum class Format { mp4, mov };
    // Target output height; raw values are the labels shown to the user.
    enum class Resolution { source, p2160, p1440, p1080, p720 };

    struct PixelSize {
        int64_t width = 0;
        int64_t height = 0;
        bool operator==(const PixelSize&) const = default;
    };

    // The bit rate every export starts with: clean screen content (text, sharp edges) at the x264/x265
    // presets the encoder uses.
    static constexpr double kDefaultBppCoefficient = 0.08;

    Format format;
    Resolution resolution;
    int64_t fps;            // also the writer's time scale: positive and within 32 bits
    double bppCoefficient;  // bits per pixel per frame

    // The output pixel size for a source of sourceWidth x sourceHeight pixels: scaled down to the
    // target height (division first, rounded half away from zero), never up, both sides even.
    PixelSize outputSize(int64_t sourceWidth, int64_t sourceHeight) const;

    // The average video bit rate for an output of width x height pixels.
    int64_t bitsPerSecond(int64_t width, int64_t height) const;

    // The estimated size of the video data for an output of width x height pixels lasting duration seconds.
    int64_t estimatedBytes(int64_t width, int64_t height, double duration) const;

    bool operator==(const ExportSettings&) const = default;
};

inline constexpr ExportSettings::Format kAllExportFormats[] = {ExportSettings::Format::mp4,
                                                               ExportSettings::Format::mov};
inline constexpr ExportSettings::Resolution kAllExportResolutions[] = {
    ExportSettings::Resolution::source, ExportSettings::Resolution::p2160, ExportSettings::Resolution::p1440,
    ExportSettings::Resolution::p1080, ExportSettings::Resolution::p720};

std::string_view rawValue(ExportSettings::Format format);
std::string_view rawValue(ExportSettings::Resolution resolution);

// Exact, case-sensitive match of the whole raw value; nothing for any other text.
std::optional<ExportSettings::Format> exportFormatFromRaw(std::string_view raw);
std::optional<ExportSettings::Resolution> exportResolutionFromRaw(std::string_view raw);

// "mp4" or "mov".
std::string_view fileExtension(ExportSettings::Format format);

// The target height in pixels; nothing for source.
std::optional<int64_t> targetHeight(ExportSettings::Resolution resolution);

}  // namespace tavix
