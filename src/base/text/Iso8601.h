// ISO 8601 internet date-times as meta.json stores them.
// Thread: any. Pure functions; the calendar is proleptic Gregorian, UTC.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tavix::text {

using Timestamp = std::chrono::sys_seconds;

// "2024-05-01T09:30:00Z": UTC, whole seconds, trailing Z.
std::string formatIso8601(Timestamp time);

// Date, "T", time with whole seconds, zone designator ("Z", "z" or "+hh:mm"/"-hh:mm").
// Anything else (a bare date, fractions, trailing text, an impossible date) gives nothing.
std::optional<Timestamp> parseIso8601(std::string_view text);

}  // namespace tavix::text
