// Two monitors (TwoMonitors) for a test with a Qt interface: Qt has heard of them when the object is made, and of
// the display's own monitor again when it is gone. A window placed meanwhile, or by the next test of the process,
// meets the monitors that are there, not those Qt knew a moment before.
// Thread: the main thread (it runs the event loop while it waits).
#pragma once

#include "support/TwoMonitors.h"

#include <string>

namespace tavix::testing {

class QtTwoMonitors : public TwoMonitors {
public:
    QtTwoMonitors(const std::string& display, int widthPx, int heightPx);
    ~QtTwoMonitors();
};

}  // namespace tavix::testing
