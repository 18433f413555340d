// The one logging facility: TAVIX_LOG(category, level, "printf format", ...).
// Thread: any. Writes one line per call to stderr, and to the systemd journal when one is running.
// The compiler checks every TAVIX_LOG format against its arguments as it checks printf, so log lines use
// the plain printf conversions; format() also accepts "%{public}s" (same as %s) and "%{bool}d" (an int
// printed as true/false).
// Categories are the components' names: "capture", "events", "mic", "camera", "hotkey", "session",
// "library", "project", "preview", "render", "export" (others are allowed).
#pragma once

#include <cstdarg>
#include <string>

namespace tavix::log {

enum class Level { debug, info, notice, error, fault };

// Formats like vsnprintf in the C locale, plus the two extra forms above; widths on %s count code
// points (text::vformatText). Unknown conversions are copied as text.
std::string formatv(const char* format, va_list args);
std::string format(const char* format, ...);

void write(const char* category, Level level, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Lines below this level are dropped (default: info; TAVIX_LOG_LEVEL=debug|info|notice|error).
void setMinimumLevel(Level level);

}  // namespace tavix::log

#define TAVIX_LOG(category, level, ...) ::tavix::log::write(category, ::tavix::log::Level::level, __VA_ARGS__)
