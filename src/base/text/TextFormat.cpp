#include "base/text/TextFormat.h"

#include "base/text/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace tavix::text {
namespace {

locale_t cLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

// snprintf of one conversion in the C locale, whatever the process locale is.
template <class Value>
std::string formatOne(const std::string& pattern, Value value) {
    const locale_t previous = uselocale(cLocale());
    std::string out(64, '\0');
    int written = std::snprintf(out.data(), out.size(), pattern.c_str(), value);
    if (written >= 0 && size_t(written) >= out.size()) {
        out.resize(size_t(written) + 1);
        written = std::snprintf(out.data(), out.size(), pattern.c_str(), value);
    }
    uselocale(previous);
    out.resize(written < 0 ? 0 : size_t(written));
    return out;
}

// The first `limit` code points of a text.
std::string firstCodePoints(std::string_view utf8, size_t limit) {
    size_t end = 0;
    for (size_t points = 0; end < utf8.size() && points < limit; ++points)
        end += std::max<size_t>(1, validSequenceLength(utf8, end));
    return std::string(utf8.substr(0, end));
}

// One parsed conversion: "%" [{marker}] flags [width] [.precision] [length] conversion.
struct Conversion {
    std::string marker;  // "public", "private", "bool" or empty
    std::string flags;
    int width = -1;      // -1: none
    int precision = -1;  // -1: none
    std::string length;
    char conversion = 0;
    const char* end = nullptr;  // the conversion character
};

// A width or precision: digits, or '*' taking an int argument (without arguments '*' reads as none).
int numberAt(const char*& q, va_list* args) {
    if (*q == '*') {
        ++q;
        return args ? va_arg(*args, int) : -1;
    }
    int value = 0;
    while (std::isdigit(static_cast<unsigned char>(*q))) value = std::min(value * 10 + (*q++ - '0'), 1 << 20);
    return value;
}

// Parses the conversion that starts at p ('%'); false when the format ends inside it. Without `args`,
// a '*' width or precision counts as none.
bool parseConversion(const char* p, va_list* args, Conversion& c) {
    const char* q = p + 1;
    if (*q == '{') {
        const char* close = std::strchr(q, '}');
        if (!close) return false;
        c.marker.assign(q + 1, close);
        q = close + 1;
    }
    while (*q && std::strchr("-+ #0", *q)) c.flags += *q++;
    if (*q == '*' || std::isdigit(static_cast<unsigned char>(*q))) {
        c.width = numberAt(q, args);
        if (c.width < 0 && args) {  // a negative width from '*' means left-aligned
            c.flags += '-';
            c.width = -c.width;
        }
    }
    if (*q == '.') {
        ++q;
        c.precision = numberAt(q, args);
        if (c.precision < 0) c.precision = -1;  // a negative precision from '*' counts as none
    }
    while (*q && std::strchr("hlLqjzt", *q)) c.length += *q++;
    if (!*q) return false;
    c.conversion = *q;
    c.end = q;
    return true;
}

// The conversion rebuilt for snprintf, with '*' arguments already filled in.
std::string printfPattern(const Conversion& c) {
    std::string pattern = "%" + c.flags;
    if (c.width >= 0) pattern += std::to_string(c.width);
    if (c.precision >= 0) pattern += "." + std::to_string(c.precision);
    return pattern + c.length + c.conversion;
}

std::string padded(const std::string& text, const Conversion& c) {
    if (c.width < 0) return text;
    return padToWidth(text, size_t(c.width), c.flags.find('-') == std::string::npos);
}

void appendConversion(std::string& out, const Conversion& c, va_list& args) {
    switch (c.conversion) {
        case 's': {
            const char* text = va_arg(args, const char*);
            std::string value = text ? text : "(null)";
            if (c.precision >= 0) value = firstCodePoints(value, size_t(c.precision));
            out += padded(value, c);
            return;
        }
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
        case 'c':
            if (c.marker == "bool" && c.conversion == 'd') {
                out += padded(va_arg(args, int) ? "true" : "false", c);
            } else if (c.length == "ll" || c.length == "q" || c.length == "j") {
                out += formatOne(printfPattern(c), va_arg(args, long long));
            } else if (c.length == "l" || c.length == "z" || c.length == "t") {
                out += formatOne(printfPattern(c), va_arg(args, long));
            } else {
                out += formatOne(printfPattern(c), va_arg(args, int));
            }
            return;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if (c.length == "L")
                out += formatOne(printfPattern(c), va_arg(args, long double));
            else
                out += formatOne(printfPattern(c), va_arg(args, double));
            return;
        case 'p':
            out += formatOne(printfPattern(c), va_arg(args, void*));
            return;
        default:  // unknown (also %n): copied as text, no argument taken
            out += printfPattern(c);
    }
}

}  // namespace

size_t codePointCount(std::string_view utf8) {
    size_t count = 0;
    for (size_t i = 0; i < utf8.size(); ++count) i += std::max<size_t>(1, validSequenceLength(utf8, i));
    return count;
}

std::string padToWidth(const std::string& utf8, size_t width, bool rightAlign) {
    const size_t length = codePointCount(utf8);
    if (length >= width) return utf8;
    const std::string blanks(width - length, ' ');
    return rightAlign ? blanks + utf8 : utf8 + blanks;
}

namespace {

// Copies a format's text (with "%%" as "%") and hands each conversion to `convert(out, conversion, start)`,
// `start` pointing at its '%'. A format that ends inside a conversion keeps the rest as text.
template <class Convert>
std::string expandFormat(const char* format, va_list* args, Convert&& convert) {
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
        Conversion conversion;
        if (!parseConversion(p, args, conversion)) {
            out += p;
            break;
        }
        convert(out, conversion, p);
        p = conversion.end;
    }
    return out;
}

}  // namespace

std::string vformatText(const char* format, va_list argsIn) {
    va_list args;
    va_copy(args, argsIn);
    std::string out = expandFormat(format, &args, [&](std::string& text, const Conversion& conversion, const char*) {
        appendConversion(text, conversion, args);
    });
    va_end(args);
    return out;
}

std::string formatNumber(std::string_view format, double value) {
    const std::string pattern(format);  // the parser reads up to a terminating zero
    return expandFormat(pattern.c_str(), nullptr, [&](std::string& text, const Conversion& c, const char* start) {
        if (c.marker.empty() && c.length.empty() && std::strchr("fFeEgGaA", c.conversion))
            text += formatOne(printfPattern(c), value);
        else
            text.append(start, c.end + 1);  // not a conversion of a double: shown as written
    });
}

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformatText(format, args);
    va_end(args);
    return text;
}

}  // namespace tavix::text
