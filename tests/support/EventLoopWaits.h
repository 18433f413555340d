// Waiting in a test while Qt runs: events, timers and (in interface tests) window frames go on meanwhile.
// Thread: the thread of the Qt application (the main thread).
#pragma once

#include <functional>

namespace tavix::testing {

// Lets Qt run until `condition` holds; false after `timeoutMs`.
bool processEventsUntil(const std::function<bool()>& condition, int timeoutMs);
// Lets Qt run for `ms` milliseconds.
void processEventsFor(int ms);

}  // namespace tavix::testing
