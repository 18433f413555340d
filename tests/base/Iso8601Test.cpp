/*
 * Checks formatIso8601 and parseIso8601 on Timestamp values built by at from a UTC date and time
 * of day. Formatting gives UTC with whole seconds and a trailing Z, including times before the
 * epoch. Parsing accepts Z, z or a ±hh:mm offset and converts the result to UTC. Any other shape,
 * or any field out of range, gives nullopt.
 */
#include "base/text/Iso8601.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>

namespace tavix::text {
namespace {

using namespace std::chrono;

constexpr Timestamp at(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return sys_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s};
}

TEST(Iso8601Test, WritesUtcWithWholeSecondsAndZ) {
    EXPECT_EQ(formatIso8601(at(2024, 5, 1, 9, 30, 0)), "2024-05-01T09:30:00Z");
    EXPECT_EQ(formatIso8601(at(1999, 12, 31, 23, 59, 59)), "1999-12-31T23:59:59Z");
    EXPECT_EQ(formatIso8601(Timestamp{}), "1970-01-01T00:00:00Z");
    EXPECT_EQ(formatIso8601(at(1969, 7, 20, 20, 17, 40)), "1969-07-20T20:17:40Z") << "before the epoch";
    const Timestamp leapDay = at(2024, 2, 29, 12, 0, 1);
    // A round trip on a leap day gives back the same instant.
    EXPECT_EQ(parseIso8601(formatIso8601(leapDay)), leapDay);
}

struct ZoneCase {
    const char* text;
    Timestamp utc;
};

TEST(Iso8601Test, ReadsAnyZoneDesignator) {
    const std::array<ZoneCase, 6> cases{{
        {"2024-05-01T09:30:00Z", at(2024, 5, 1, 9, 30, 0)},
        {"2024-05-01T09:30:00z", at(2024, 5, 1, 9, 30, 0)},
        {"2024-05-01T17:30:00+08:00", at(2024, 5, 1, 9, 30, 0)},
        {"2024-05-01T04:00:00-05:30", at(2024, 5, 1, 9, 30, 0)},
        {"2024-01-01T01:00:00+02:00", at(2023, 12, 31, 23, 0, 0)},
        {"2024-05-01T09:30:00-00:00", at(2024, 5, 1, 9, 30, 0)},
    }};
    for (auto [text, utc] : cases) EXPECT_EQ(parseIso8601(text), utc) << text;
}

TEST(Iso8601Test, RefusesMalformedDates) {
    // The cases cover: no time or no zone, a space separator, fractional seconds, surrounding
    // spaces, offsets without a colon or without minutes, offsets of 24 hours or 60 minutes,
    // impossible dates, hour 24, minute or second 60, a one-digit month, a non-digit year, "UTC"
    // as the zone, and a sign inside the time.
    for (const char* text : {"",
                             "2024-05-01",
                             "2024-05-01T09:30:00",
                             "2024-05-01 09:30:00Z",
                             "2024-05-01T09:30:00.5Z",
                             "2024-05-01T09:30:00Z ",
                             " 2024-05-01T09:30:00Z",
                             "2024-05-01T09:30:00+0800",
                             "2024-05-01T09:30:00+08",
                             "2024-05-01T09:30:00+24:00",
                             "2024-05-01T09:30:00+08:60",
                             "2024-02-30T00:00:00Z",
                             "2023-02-29T00:00:00Z",
                             "2024-13-01T00:00:00Z",
                             "2024-05-01T24:00:00Z",
                             "2024-05-01T09:60:00Z",
                             "2024-05-01T09:30:60Z",
                             "2024-5-01T09:30:00Z",
                             "20x4-05-01T09:30:00Z",
                             "2024-05-01T09:30:00UTC",
                             "2024-05-01T+9:30:00Z"})
        EXPECT_EQ(parseIso8601(text), std::nullopt) << text;
}

}  // namespace
}  // namespace tavix::text
