/*
 * Converts between whole-second UTC timestamps and date-time text. Formatting splits the time into
 * a calendar day and a time of day and prints them with a fixed Z. Parsing checks the fixed
 * punctuation positions and reads each numeric field through digits. It then rejects impossible
 * dates and clock values and subtracts the zone offset to reach UTC.
 */
#include "base/text/Iso8601.h"

#include <cstdio>

namespace tavix::text {
namespace {

// Reads exactly count ASCII digits starting at at; a field that runs past the end or holds any
// other character gives nothing.
std::optional<int> digits(std::string_view text, size_t at, size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::string formatIso8601(Timestamp time) {
    using namespace std::chrono;
    // floor, not truncation, so a time before the epoch keeps its own day: one second before it
    // gives 1969-12-31 and 23:59:59.
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()), int(clock.hours().count()), int(clock.minutes().count()),
                  int(clock.seconds().count()));
    return buffer;
}

std::optional<Timestamp> parseIso8601(std::string_view text) {
    using namespace std::chrono;
    // YYYY-MM-DDTHH:MM:SS then the zone
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != 't') ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    auto y = digits(text, 0, 4), mo = digits(text, 5, 2), d = digits(text, 8, 2);
    auto h = digits(text, 11, 2), mi = digits(text, 14, 2), s = digits(text, 17, 2);
    if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
    const year_month_day date{year{*y}, month{unsigned(*mo)}, day{unsigned(*d)}};
    // ok() refuses dates such as 2023-02-29, and a leap second of 60 is refused too.
    if (!date.ok() || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;

    int offsetMinutes = 0;
    const std::string_view zone = text.substr(19);
    if (zone == "Z" || zone == "z") {
        offsetMinutes = 0;
    } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
        auto zh = digits(zone, 1, 2), zm = digits(zone, 4, 2);
        if (!zh || !zm || *zh > 23 || *zm > 59) return std::nullopt;
        offsetMinutes = (*zh * 60 + *zm) * (zone[0] == '-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    // Local time minus the offset is UTC: "10:00:00+02:00" gives 08:00:00Z, and "-05:30" adds 330
    // minutes.
    return Timestamp{sys_days{date}.time_since_epoch() + hours{*h} + minutes{*mi} + seconds{*s} -
                     minutes{offsetMinutes}};
}

}  // namespace tavix::text
