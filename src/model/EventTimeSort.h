// Stable sort of events by time, for lists that arrive nearly in order.
// Thread: any. Memory: besides the list itself, 16 bytes per event and only when the list is out of order.
#pragma once

#include "model/RecordedEvent.h"

#include <vector>

namespace tavix {

// Sorts by t ascending; events with equal t keep their relative order.
void sortEventsByTime(std::vector<RecordedEvent>& events);

}  // namespace tavix
