#include "cli/ExportProgressTicker.h"

#include <cmath>

namespace tavix::cli {

std::optional<int> ExportProgressTicker::report(double fraction) {
    const double percent = std::trunc(fraction * 100);
    if (!(percent >= 0 && percent <= 100)) return std::nullopt;  // outside 0..1, or not a number
    const int p = static_cast<int>(percent);
    std::lock_guard guard(lock_);
    if (p / 10 <= last_ / 10) return std::nullopt;  // integer division toward zero: -1 / 10 is 0
    last_ = p;
    return p;
}

}  // namespace tavix::cli
