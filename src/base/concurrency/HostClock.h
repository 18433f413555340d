// The one host clock for frames, audio, camera and events.
// Thread: any.
#pragma once

namespace tavix {

// CLOCK_MONOTONIC in seconds.
double hostNow();

}  // namespace tavix
