/*
 * Maps the export enums to their raw labels and back, and derives output size, bit rate and byte
 * estimate from an ExportSettings value. Every double-to-int64 result goes through
 * truncatedToInt64, so huge values saturate and NaN becomes 0. Output sides go through
 * clearLowestBit so they come out even.
 */
#include "model/export/ExportSettings.h"

#include "model/RawValue.h"

#include <cmath>
#include <limits>

namespace tavix {
namespace {

// Rounds down to even: 1081 -> 1080. A negative odd value moves away from zero: -3 -> -4.
int64_t clearLowestBit(int64_t value) { return value & ~int64_t(1); }

// Truncation toward zero that cannot overflow: sizes and byte counts this large are not real video,
// so they saturate instead of wrapping (NaN gives 0).
int64_t truncatedToInt64(double value) {
    constexpr double kLimit = 9223372036854775807.0;  // 2^63, the first double beyond int64
    if (std::isnan(value)) return 0;
    if (value >= kLimit) return std::numeric_limits<int64_t>::max();
    if (value <= -kLimit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

}  // namespace

std::string_view rawValue(ExportSettings::Format format) {
    switch (format) {
        case ExportSettings::Format::mp4:
            return "MP4";
        case ExportSettings::Format::mov:
            return "MOV";
    }
    return "MP4";
}

std::string_view rawValue(ExportSettings::Resolution resolution) {
    switch (resolution) {
        case ExportSettings::Resolution::source:
            return "原始";
        case ExportSettings::Resolution::p2160:
            return "4K";
        case ExportSettings::Resolution::p1440:
            return "1440p";
        case ExportSettings::Resolution::p1080:
            return "1080p";
        case ExportSettings::Resolution::p720:
            return "720p";
    }
    return "原始";
}

std::optional<ExportSettings::Format> exportFormatFromRaw(std::string_view raw) {
    return caseWithRawValue(kAllExportFormats, raw);
}

std::optional<ExportSettings::Resolution> exportResolutionFromRaw(std::string_view raw) {
    return caseWithRawValue(kAllExportResolutions, raw);
}

std::string_view fileExtension(ExportSettings::Format format) {
    // Any format other than mov gives mp4.
    return format == ExportSettings::Format::mov ? "mov" : "mp4";
}

std::optional<int64_t> targetHeight(ExportSettings::Resolution resolution) {
    switch (resolution) {
        case ExportSettings::Resolution::source:
            return std::nullopt;
        case ExportSettings::Resolution::p2160:
            return 2160;
        case ExportSettings::Resolution::p1440:
            return 1440;
        case ExportSettings::Resolution::p1080:
            return 1080;
        case ExportSettings::Resolution::p720:
            return 720;
    }
    return std::nullopt;
}

ExportSettings::PixelSize ExportSettings::outputSize(int64_t sourceWidth, int64_t sourceHeight) const {
    const std::optional<int64_t> target = targetHeight(resolution);
    // Source resolution, a source height below 1, or a source no taller than the target keeps the
    // source size with both sides made even. Nothing is scaled up, so 1920x1080 at 1440p stays
    // 1920x1080.
    if (!target || sourceHeight < 1 || sourceHeight <= *target)
        return {clearLowestBit(sourceWidth), clearLowestBit(sourceHeight)};
    // Division first: the rounding of the result depends on it (363 x 1056 at 720p gives 246, not 248).
    const double width = std::round(double(*target) / double(sourceHeight) * double(sourceWidth));
    // The height is the target itself, which is already even. For example, 3840x2160 at 1080p
    // gives 1080 / 2160 * 3840 = 1920.
    return {clearLowestBit(truncatedToInt64(width)), *target};
}

int64_t ExportSettings::bitsPerSecond(int64_t width, int64_t height) const {
    int64_t pixels;
    // An overflowing width*height is multiplied in double instead, so the result saturates rather
    // than wraps. For example, 1920x1080 at 30 fps with 0.08 gives 2073600 * 30 * 0.08 = 4976640
    // bits/s.
    const double pixelCount =
        __builtin_mul_overflow(width, height, &pixels) ? double(width) * double(height) : double(pixels);
    return truncatedToInt64(bppCoefficient * (pixelCount * double(fps)));
}

int64_t ExportSettings::estimatedBytes(int64_t width, int64_t height, double duration) const {
    // Bits over the duration divided by 8: 4976640 bits/s for 10 s gives 6220800 bytes.
    return truncatedToInt64(duration * double(bitsPerSecond(width, height)) * 0.125);
}

}  // namespace tavix
