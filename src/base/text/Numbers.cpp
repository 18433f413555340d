/*
 * Parses and formats doubles without regard to the process locale: parsing uses strtod_l with a C
 * locale made once, and formatting uses to_chars, which no locale affects.
 */
#include "base/text/Numbers.h"

#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace tavix::text {
namespace {

locale_t cLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

std::optional<double> parseNumber(std::string_view text) {
    // strtod would skip leading white space itself, so " 1" is refused here.
    if (text.empty() || isBlank(text.front())) return std::nullopt;
    const std::string copy(text);  // strtod needs a terminated string
    char* end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, cLocale());
    // The whole text must be consumed: "1.5x" stops before the x and is refused.
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    return value;
}

std::optional<double> parseFiniteNumber(std::string_view text) {
    auto value = parseNumber(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::string formatShortest(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace tavix::text
