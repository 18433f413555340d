/*
 * Formats printf-style log messages with its own parser and, when a message's level reaches a
 * process-wide minimum, sends it to stderr and, if present, to the systemd journal. The minimum is
 * read from TAVIX_LOG_LEVEL on first use and can be changed with setMinimumLevel. formatv builds a
 * plain printf spec for each conversion and hands it, with its argument, to appendConversion,
 * which calls snprintf. Brace markers are stripped, and %{bool}d becomes true or false.
 */
#include "platform/log/Log.h"

#include <systemd/sd-journal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace tavix::log {
namespace {

Level initialLevel() {
    const char* text = std::getenv("TAVIX_LOG_LEVEL");
    if (!text) return Level::info;
    if (std::strcmp(text, "debug") == 0) return Level::debug;
    if (std::strcmp(text, "notice") == 0) return Level::notice;
    if (std::strcmp(text, "error") == 0) return Level::error;
    // An unset variable or any other text, including fault, leaves info as the minimum.
    return Level::info;
}

std::atomic<Level>& minimumLevel() {
    // Initialised once on first use; being atomic, it can be changed by setMinimumLevel and read
    // by write on different threads.
    static std::atomic<Level> level{initialLevel()};
    return level;
}

const char* levelName(Level level) {
    switch (level) {
        case Level::debug:
            return "debug";
        case Level::info:
            return "info";
        case Level::notice:
            return "notice";
        case Level::error:
            return "error";
        case Level::fault:
            return "fault";
    }
    return "info";
}

// The values are syslog priorities, which the journal's PRIORITY field takes.
int journalPriority(Level level) {
    switch (level) {
        case Level::debug:
            return 7;
        case Level::info:
            return 6;
        case Level::notice:
            return 5;
        case Level::error:
            return 3;
        case Level::fault:
            return 2;
    }
    return 6;
}

bool journalPresent() {
    // Probed once per process, so a journal that appears later is not used.
    static const bool present = access("/run/systemd/journal/socket", W_OK) == 0;
    return present;
}

// Appends one conversion (spec is "%...X") with its argument taken from args.
void appendConversion(std::string& out, const std::string& spec, char conversion, const std::string& lengthModifier,
                      va_list& args) {
    char buffer[512];
    int written = 0;
    switch (conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
        case 'c':
            // Each integer is read at the width its length modifier implies; h, hh and no modifier
            // arrive as int after default promotion.
            if (lengthModifier == "ll" || lengthModifier == "j")
                written = std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(args, long long));
            else if (lengthModifier == "l" || lengthModifier == "z" || lengthModifier == "t")
                written = std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(args, long));
            else
                written = std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(args, int));
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            written = std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(args, double));
            break;
        case 's': {
            const char* text = va_arg(args, const char*);
            if (spec == "%s") {
                // A bare %s is appended directly, with no 511-byte limit.
                out += text ? text : "(null)";
                return;
            }
            written = std::snprintf(buffer, sizeof buffer, spec.c_str(), text ? text : "(null)");
            break;
        }
        case 'p':
            written = std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(args, void*));
            break;
        default:
            // An unknown conversion is copied literally and consumes no argument.
            out += spec;
            return;
    }
    // snprintf returns the untruncated length: for a 600-character result it returns 600, so only
    // the 511 bytes held in buffer are appended.
    if (written > 0) out.append(buffer, std::min<size_t>(size_t(written), sizeof buffer - 1));
}

}  // namespace

std::string formatv(const char* format, va_list argsIn) {
    va_list args;
    // Consumes a copy, so the caller can still end its own list.
    va_copy(args, argsIn);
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
        if (std::strncmp(p, "%{bool}d", 8) == 0) {
            out += va_arg(args, int) ? "true" : "false";
            // Together with the loop's increment, this moves past all 8 characters of the marker.
            p += 7;
            continue;
        }
        std::string spec = "%";
        const char* q = p + 1;
        if (*q == '{') {  // %{public}s, %{private}s: the privacy marker has no meaning here
            const char* close = std::strchr(q, '}');
            if (!close) {
                // An unclosed brace ends formatting, and the rest of the format is copied as text.
                out += p;
                break;
            }
            q = close + 1;
        }
        while (*q && std::strchr("-+ #0", *q)) spec += *q++;
        while (*q && (std::isdigit(static_cast<unsigned char>(*q)) || *q == '.' || *q == '*')) {
            // A star takes its value from the arguments right here, in order, so %*.2f with 8
            // becomes %8.2f before snprintf sees it.
            if (*q == '*')
                spec += std::to_string(va_arg(args, int));
            else
                spec += *q;
            ++q;
        }
        std::string lengthModifier;
        while (*q && std::strchr("hlLqjzt", *q)) lengthModifier += *q++;
        // A format that ends inside a specification keeps what was parsed and stops.
        if (!*q) {
            out += spec;
            break;
        }
        spec += lengthModifier;
        spec += *q;
        appendConversion(out, spec, *q, lengthModifier, args);
        p = q;
    }
    va_end(args);
    return out;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = formatv(fmt, args);
    va_end(args);
    return text;
}

void setMinimumLevel(Level level) { minimumLevel().store(level); }

void write(const char* category, Level level, const char* fmt, ...) {
    // The level is checked before formatting, so dropped messages cost no formatting.
    if (level < minimumLevel().load()) return;
    va_list args;
    va_start(args, fmt);
    const std::string message = formatv(fmt, args);
    va_end(args);

    static std::mutex stderrLock;
    {
        // The lock keeps lines from different threads from interleaving on stderr.
        std::lock_guard lock(stderrLock);
        std::fprintf(stderr, "tavix[%s] %s: %s\n", category, levelName(level), message.c_str());
        std::fflush(stderr);
    }
    if (journalPresent())
        sd_journal_send("MESSAGE=%s", message.c_str(), "PRIORITY=%i", journalPriority(level), "TAVIX_CATEGORY=%s",
                        category, "SYSLOG_IDENTIFIER=tavix", nullptr);
}

}  // namespace tavix::log
