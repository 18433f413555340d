// Pieces of the ids given to inferred and marked zoom segments.
#pragma once

#include <string>

namespace tavix {

// A time in whole milliseconds (truncated toward zero) in plain decimal, e.g. 1.2349 -> "1234".
// Times beyond the 64-bit range (only from a damaged file) are limited to it instead of overflowing.
std::string millisecondsText(double seconds);

}  // namespace tavix
