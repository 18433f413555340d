#include "base/text/ByteCountText.h"

#include "base/text/TextFormat.h"

#include <array>

namespace tavix::text {

std::string fileSizeText(int64_t bytes) {
    if (bytes == 0) return "0 KB";
    if (bytes < 0) return formatText("%lld bytes", static_cast<long long>(bytes));
    if (bytes == 1) return "1 byte";
    if (bytes < 1000) return formatText("%lld bytes", static_cast<long long>(bytes));
    struct Unit {
        const char* name;
        int decimals;
    };
    constexpr std::array<Unit, 5> units{{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}}};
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
