#include "model/library/RecordingLibraryItem.h"

#include "base/text/TextFormat.h"

#include <cmath>

namespace tavix {

std::string libraryDurationText(double duration) {
    // Only a hand-edited meta.json can hold these; a placeholder beats a wrapped number.
    if (!std::isfinite(duration) || std::fabs(duration) >= 9.0e18) return "--:--";
    const long long seconds = static_cast<long long>(std::trunc(duration));
    if (seconds < 60) return text::formatText("%.1fs", duration);
    return text::formatText("%lld:%02lld", seconds / 60, seconds % 60);
}

std::string RecordingLibraryItem::durationText() const { return libraryDurationText(duration); }

}  // namespace tavix
