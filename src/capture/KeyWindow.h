// Tavix's key window, whose monitor is the main screen (MainScreen.h): the application's focused window,
// else the main window the application shell registered. A shown window is where the X server has it (Qt may not
// have heard yet of a move the window manager made); a main window put away for a recording counts where it
// stood when last seen shown, so the panel placed before the windows go and the recording started after it
// find the same screen.
// Thread: main thread.
#pragma once

#include "model/Geometry.h"
#include "model/geometry/Screen.h"
#include "model/geometry/WindowSystem.h"

#include <optional>

class QWindow;

namespace tavix {

// Registers the application's main window (null, or its destruction, forgets it).
void setMainWindow(QWindow* window);

// The key window's area in root pixels, asking `system` where a shown one stands; nothing when the application
// has no such window.
std::optional<Rect> keyWindowPixels(const WindowSystem& system);

// The main screen of `system` now; nothing without screens.
std::optional<Screen> currentMainScreen(const WindowSystem& system);

}  // namespace tavix
