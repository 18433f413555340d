// The library reads the counts of its cards (and a crashed recording's length) on its worker: tests that
// look at them let Qt run until they are in.
// Thread: the thread of the Qt application (the main thread).
#pragma once

#include "model/library/RecordingLibrary.h"

namespace tavix::testing {

// Lets Qt run (making the application object when there is none) until no listed item waits for its
// details; false after timeoutMs.
bool waitForLibraryDetails(const RecordingLibrary& library, int timeoutMs = 10000);

// refresh, then waitForLibraryDetails.
bool refreshFully(RecordingLibrary& library, int timeoutMs = 10000);

}  // namespace tavix::testing
