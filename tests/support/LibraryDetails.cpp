/*
 * Both helpers let Qt's event loop run, after making sure an application object exists, until the
 * library has no item waiting for details; refreshFully refreshes first.
 */
#include "support/LibraryDetails.h"

#include "support/CoreApplication.h"
#include "support/EventLoopWaits.h"

namespace tavix::testing {

bool waitForLibraryDetails(const RecordingLibrary& library, int timeoutMs) {
    coreApplication();
    return processEventsUntil([&] { return !library.hasPendingDetails(); }, timeoutMs);
}

bool refreshFully(RecordingLibrary& library, int timeoutMs) {
    library.refresh();
    return waitForLibraryDetails(library, timeoutMs);
}

}  // namespace tavix::testing
