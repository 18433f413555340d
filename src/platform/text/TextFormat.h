// printf-style formatting for report text, in the C locale.
// Thread: any. Differences from snprintf: a width on %s ("%-12s", "%8s") counts code points, not
// bytes, so Chinese labels line up; numbers always use "." as the decimal mark.
#pragma once

#include <string>

namespace tavix::text {

std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Number of Unicode code points in a UTF-8 text (invalid bytes count one each).
size_t codePointCount(const std::string& utf8);

// Pads with blanks on the right (or the left when rightAlign) up to width code points.
std::string padToWidth(const std::string& utf8, size_t width, bool rightAlign = false);

}  // namespace tavix::text
