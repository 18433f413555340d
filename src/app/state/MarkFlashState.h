// The recording panel's mark flash, as the application's state objects name it (the panel lives in the
// capture layer, beneath the application).
#pragma once

#include "capture/MarkFlashState.h"

namespace tavix::app {

using tavix::MarkFlashState;

}  // namespace tavix::app
