/*
 * Formats printf-style text by walking the format itself. %s is handled here, so its width and
 * precision count UTF-8 code points. Each other conversion is rebuilt as a one-conversion spec and
 * passed to snprintf, with the C locale set on the calling thread.
 */
#include "platform/text/TextFormat.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace tavix::text {
namespace {

locale_t cLocale() {
    // Created once on first use and kept for the life of the process; static initialisation is
    // thread-safe.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

// snprintf of one conversion in the C locale, whatever the process locale is.
std::string formatOne(const char* spec, auto value) {
    // uselocale switches only this thread's locale, leaving the process locale and other threads
    // as they were until it is restored.
    const locale_t previous = uselocale(cLocale());
    char buffer[256];
    int written = std::snprintf(buffer, sizeof buffer, spec, value);
    uselocale(previous);
    if (written < 0) return {};
    // Up to 255 characters fit the buffer. Longer output is formatted again into a string sized
    // from the first count plus the terminator, then trimmed to the count.
    if (size_t(written) < sizeof buffer) return std::string(buffer, size_t(written));
    std::string big(size_t(written) + 1, '\0');
    uselocale(cLocale());
    std::snprintf(big.data(), big.size(), spec, value);
    uselocale(previous);
    big.resize(size_t(written));
    return big;
}

}  // namespace

size_t codePointCount(const std::string& utf8) {
    size_t count = 0;
    // Each byte that is not a continuation byte (10xxxxxx) starts a code point: "é", C3 A9, counts
    // as 1.
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

std::string padToWidth(const std::string& utf8, size_t width, bool rightAlign) {
    const size_t length = codePointCount(utf8);
    if (length >= width) return utf8;
    const std::string blanks(width - length, ' ');
    return rightAlign ? blanks + utf8 : utf8 + blanks;
}

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            ++p;
            continue;
        }
        const char* q = p + 1;
        bool leftAlign = false;
        std::string flags;
        // Flags, width, precision and length are collected as written, to rebuild the spec.
        while (*q && std::strchr("-+ #0", *q)) {
            if (*q == '-') leftAlign = true;
            flags += *q++;
        }
        std::string width, precision;
        while (*q && std::isdigit(static_cast<unsigned char>(*q))) width += *q++;
        if (*q == '.') {
            precision += *q++;
            while (*q && std::isdigit(static_cast<unsigned char>(*q))) precision += *q++;
        }
        std::string length;
        while (*q && std::strchr("hlLjzt", *q)) length += *q++;
        if (!*q) break;
        const std::string spec = "%" + flags + width + precision + length + *q;
        switch (*q) {
            case 's': {
                std::string value = va_arg(args, const char*);
                if (!precision.empty()) {  // precision in code points as well
                    // A bare '.' means 0. The loop stops at the first byte of code point limit+1:
                    // "%.2s" of "añb" keeps "añ", three bytes.
                    const size_t limit = std::stoul(precision.substr(1).empty() ? "0" : precision.substr(1));
                    size_t points = 0, i = 0;
                    for (; i < value.size(); ++i) {
                        if ((static_cast<unsigned char>(value[i]) & 0xC0) != 0x80 && points++ == limit) break;
                    }
                    value.resize(i);
                }
                out += width.empty() ? value : padToWidth(value, std::stoul(width), !leftAlign);
                break;
            }
            case 'd':
            case 'i':
            case 'u':
            case 'x':
            case 'X':
            case 'o':
            case 'c':
                // The length modifier picks the va_arg type; h and hh read int, as variadic
                // promotion passes them.
                if (length == "ll" || length == "j")
                    out += formatOne(spec.c_str(), va_arg(args, long long));
                else if (length == "l" || length == "z" || length == "t")
                    out += formatOne(spec.c_str(), va_arg(args, long));
                else
                    out += formatOne(spec.c_str(), va_arg(args, int));
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                out += formatOne(spec.c_str(), va_arg(args, double));
                break;
            case 'p':
                out += formatOne(spec.c_str(), va_arg(args, void*));
                break;
            default:
                // Unknown conversions are copied as written and take no argument.
                out += spec;
        }
        p = q;
    }
    va_end(args);
    return out;
}

}  // namespace tavix::text
