// The keyboard layout of the X display for callers above the platform layer (the command line, the
// application): it keeps a connection of its own for the layout to read.
// Thread: any (see XkbKeyLayout).
#pragma once

#include "model/shortcuts/KeyLayout.h"

#include <memory>

namespace tavix::x11 {

// The layout of `display` ($DISPLAY when null); without a display, the default US layout.
std::unique_ptr<KeyLayout> openDisplayKeyLayout(const char* display = nullptr);

}  // namespace tavix::x11
