// Number parsing and formatting in the C locale, independent of the process locale (Qt sets it).
// Thread: any. Pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavix::text {

// The command line's number rule: strtod semantics in the C locale, accepted only when the whole
// text is consumed and it does not start with white space; "" is not a number. Hexadecimal forms,
// "inf" and "nan" are numbers.
std::optional<double> parseNumber(std::string_view text);

// parseNumber, then refused unless finite: for callers where inf or nan would hang or corrupt.
std::optional<double> parseFiniteNumber(std::string_view text);

// Shortest text that reads back to the same double ("0.1", "2.5", "1e+100").
std::string formatShortest(double value);

}  // namespace tavix::text
