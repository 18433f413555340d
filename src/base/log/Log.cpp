/*
 * Formats a log line and, when its level reaches the minimum, writes it to stderr under a lock and
 * sends it to the systemd journal when its socket is writable. The minimum starts from
 * TAVIX_LOG_LEVEL, and setMinimumLevel can change it from any thread.
 */
#include "base/log/Log.h"

#include "base/text/TextFormat.h"

#include <systemd/sd-journal.h>
#include <unistd.h>

#include <atomic>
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
    // Unknown texts, including fault, give info.
    return Level::info;
}

std::atomic<Level>& minimumLevel() {
    // Function-local static: the environment is read once, on first use.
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

// Standard syslog priorities: debug 7, info 6, notice 5, error maps to 3 (err), fault to 2 (crit).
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
    // Checked once and cached: a journal started later is not used by this process.
    static const bool present = access("/run/systemd/journal/socket", W_OK) == 0;
    return present;
}

}  // namespace

std::string formatv(const char* format, va_list args) { return text::vformatText(format, args); }

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = formatv(fmt, args);
    va_end(args);
    return text;
}

void setMinimumLevel(Level level) { minimumLevel().store(level); }

void write(const char* category, Level level, const char* fmt, ...) {
    // Compares by the enum's declaration order; dropped lines are never formatted.
    if (level < minimumLevel().load()) return;
    va_list args;
    va_start(args, fmt);
    const std::string message = formatv(fmt, args);
    va_end(args);

    static std::mutex stderrLock;
    {
        // The lock keeps lines from concurrent callers from interleaving on stderr.
        std::lock_guard lock(stderrLock);
        std::fprintf(stderr, "tavix[%s] %s: %s\n", category, levelName(level), message.c_str());
        std::fflush(stderr);
    }
    if (journalPresent())
        sd_journal_send("MESSAGE=%s", message.c_str(), "PRIORITY=%i", journalPriority(level), "TAVIX_CATEGORY=%s",
                        category, "SYSLOG_IDENTIFIER=tavix", nullptr);
}

}  // namespace tavix::log
