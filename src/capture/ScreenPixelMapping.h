// Between root-window pixels (where the desktop's monitors, work area and windows are) and the logical
// coordinates Qt places its windows in. Each Qt screen keeps its top-left corner in root pixels and divides
// the rest by its own device pixel ratio, which holds Xft.dpi as well as QT_SCALE_FACTOR and
// QT_SCREEN_SCALE_FACTORS; so a window Qt draws is sized and placed by the ratio of the screen it stands on,
// never by the desktop's backing scale alone.
// Thread: main thread (Qt's screens).
#pragma once

#include "model/Geometry.h"

#include <QRect>

class QScreen;
class QWindow;

namespace tavix {

// The Qt screen that holds the most of an area of root pixels, else the primary one; null without screens.
QScreen* qtScreenFor(const Rect& rootPixels);

// The device pixel ratio Qt draws with on the screen of that area (1 without screens).
double pixelRatioFor(const Rect& rootPixels);

// The logical geometry that puts a window on exactly these root pixels (on qtScreenFor's screen).
QRect logicalGeometry(const Rect& rootPixels);

// Where a window's logical geometry (its frame's or its own) lies in root pixels, by the ratio of its screen.
Rect rootPixelsOf(const QRect& logical, const QWindow& window);

}  // namespace tavix
