// printf-style formatting for report text and log lines, in the C locale.
// Thread: any. Differences from snprintf: a width or precision on %s ("%-12s", "%8s", "%.3s")
// counts code points, not bytes, so Chinese labels line up; numbers always use "." as the decimal
// mark, whatever the process locale; a null %s argument prints "(null)". The log's forms are
// understood too: "%{public}s" / "%{private}s" (a privacy marker, printed like %s) and "%{bool}d"
// (an int printed as true/false). An unknown conversion is copied as text.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

namespace tavix::text {

std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string vformatText(const char* format, va_list args);

// One number in a format that comes from elsewhere (a view's "%.2f", "%.0f°", "%.0f%%"): every floating
// conversion (f, e, g, a) prints `value`, "%%" prints "%", and anything else, such as "%s" or "%d", is
// shown as written, so no format can read an argument that is not there.
std::string formatNumber(std::string_view format, double value);

// Number of Unicode code points in a UTF-8 text (an invalid byte counts as one).
size_t codePointCount(std::string_view utf8);

// Pads with blanks on the right (or the left when rightAlign) up to width code points.
std::string padToWidth(const std::string& utf8, size_t width, bool rightAlign = false);

}  // namespace tavix::text
