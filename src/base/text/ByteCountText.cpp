#include "base/text/ByteCountText.h"

#include "base/text/TextFormat.h"

#include <array>

namespace tavix::text {
namespace {

struct Unit {
    const char* name;
    int decimals;
};
constexpr std::array<Unit, 5> units{{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}}};

// Rounded down or up in whole steps of the last digit shown, counted in integers: no binary fraction may tip a
// figure such as 2.6 MB over to 2.7.
std::string directedFileSizeText(int64_t bytes, SizeRounding rounding) {
    int64_t unitBytes = 1000;
    for (size_t unit = 0;; ++unit, unitBytes *= 1000) {
        int64_t shown = 1;  // 10^decimals
        for (int i = 0; i < units[unit].decimals; ++i) shown *= 10;
        const int64_t step = unitBytes / shown;
        const int64_t steps = bytes / step + (rounding == SizeRounding::up && bytes % step != 0 ? 1 : 0);
        // Move up a unit once the value would print as 1000 or more.
        if (steps >= 1000 * shown && unit + 1 < units.size()) continue;
        if (shown == 1) return formatText("%lld %s", static_cast<long long>(steps), units[unit].name);
        return formatText("%lld.%0*lld %s", static_cast<long long>(steps / shown), units[unit].decimals,
                          static_cast<long long>(steps % shown), units[unit].name);
    }
}

}  // namespace

std::string fileSizeText(int64_t bytes, SizeRounding rounding) {
    if (bytes == 0) return "0 KB";
    if (bytes < 0) return formatText("%lld bytes", static_cast<long long>(bytes));
    if (bytes == 1) return "1 byte";
    if (bytes < 1000) return formatText("%lld bytes", static_cast<long long>(bytes));
    if (rounding != SizeRounding::nearest) return directedFileSizeText(bytes, rounding);
    double value = static_cast<double>(bytes) / 1000;
    size_t unit = 0;
    // Move up a unit once the value would print as 1000 or more.
    while (unit + 1 < units.size() &&
           formatText("%.*f", units[unit].decimals, value).size() >
               static_cast<size_t>(3 + (units[unit].decimals ? units[unit].decimals + 1 : 0))) {
        value /= 1000;
        ++unit;
    }
    return formatText("%.*f %s", units[unit].decimals, value, units[unit].name);
}

}  // namespace tavix::text
