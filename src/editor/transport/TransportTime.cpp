#include "editor/transport/TransportTime.h"

#include "base/text/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavix {
namespace {

// The largest doubles whose truncation still fits an int64_t (the next ones up are 2^63 and beyond).
const double kLargestWhole = std::nextafter(0x1p63, 0.0);

}  // namespace

std::string formatTime(double seconds) {
    if (!std::isfinite(seconds)) return "00:00.00";
    const double t = std::clamp(seconds, -kLargestWhole, kLargestWhole);
    const auto whole = static_cast<long long>(std::trunc(t));
    const long long minutes = whole / 60;
    const long long rest = whole - minutes * 60;
    const auto hundredths = static_cast<long long>(std::trunc((t - std::floor(t)) * 100));
    return text::formatText("%02lld:%02lld.%02lld", minutes, rest, hundredths);
}

double frameStep(int64_t storedFps, bool oneSecond) {
    if (oneSecond) return kLongStep;
    const double fps = storedFps > 0 ? double(storedFps) : kFallbackFrameRate;
    return 1.0 / fps;
}

}  // namespace tavix
