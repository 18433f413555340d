// The one-line description of each transition curve: the ease tiles' tooltip in the editor and the effect
// report of the command line print it.
// Pure; any thread.
#pragma once

#include "model/effects/CameraEase.h"

#include <string_view>

namespace tavix {

std::string_view blurb(CameraEase ease);

}  // namespace tavix
