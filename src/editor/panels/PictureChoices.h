// The rules of the picture panels (cursor and ripple, frame, lens, picture-in-picture) that do not depend on
// a view: the preset tables they offer, when a preset counts as chosen, the lens's tilt check, how many
// columns an adaptive grid gets, and the miniature plate's transform of a camera preset tile.
// Thread: any; pure functions over constant tables built once.
#pragma once

#include "model/settings/Camera3DSettings.h"
#include "model/settings/CursorSettings.h"
#include "model/settings/RippleSettings.h"
#include "model/settings/Rgba.h"

#include <QMatrix4x4>
#include <span>
#include <string>
#include <string_view>

namespace tavix::panels {

// The entry at a list index from a view, or null when there is none.
template <class Entry>
const Entry* entryAt(std::span<const Entry> list, int index) {
    return index >= 0 && size_t(index) < list.size() ? &list[size_t(index)] : nullptr;
}

struct CursorStyleChoice {
    CursorStyle style;
    std::string_view help;  // the tile's tooltip
};
// The cursor style tiles, in the enumeration's order.
std::span<const CursorStyleChoice> cursorStyleChoices();

struct RippleStyleChoice {
    RippleStyle style;
    std::string_view label;
    double duration;  // seconds: choosing the style sets the ripple's duration to it
};
std::span<const RippleStyleChoice> rippleStyleChoices();

struct RipplePreset {
    std::string_view name;
    Rgba color;
};
// The five ripple colours: 金, 绿, 红, 紫, 白.
std::span<const RipplePreset> ripplePresets();

// Two colours count as the same choice when red, green and blue each differ by less than this.
inline constexpr double kColorMatch = 0.01;
bool sameColor(const Rgba& a, const Rgba& b);  // alpha is not compared

struct CameraPreset {
    std::string_view name;
    Camera3DSettings settings;
};
std::span<const CameraPreset> cameraPresets();
// The plate colours of the preset tiles (opaque sRGB); tile i takes entry i modulo their count.
std::span<const Rgba> presetTints();

// A preset counts as chosen while every angle lies within this of the current one (degrees).
inline constexpr double kPresetMatch = 0.5;
bool presetMatches(const Camera3DSettings& current, const Camera3DSettings& preset);  // `enabled` ignored

// How far the lens may tilt before the picture can no longer be filled, and what the panel says about it.
struct TiltCheck {
    double maxTilt = 0;   // degrees
    double tilt = 0;      // degrees, of the current yaw and pitch together
    std::string message;  // the footnote to show, or empty
};
TiltCheck tiltCheck(double fov, double yaw, double pitch);

// Columns of an adaptive grid: as many of at least `minimum` points, `spacing` apart, as `width` holds (one
// at least).
int adaptiveColumns(double width, double minimum, double spacing);

// The perspective strength of a preset's miniature: 0.15 at a field of view of 12° or less, 1.3 at 70° or more.
double tilePerspective(double fov);
// The miniature plate's transform in its own coordinates (width x height points): scale by 1 + 0.2 phase,
// the yaw turn, the pitch turn (each by its angle times 0.6 + 0.4 phase, with its own perspective of eye
// distance max(width, height) / perspective), then the flat roll by half `roll`, all about the centre.
QMatrix4x4 plateTransform(double width, double height, const Camera3DSettings& settings, double phase);

}  // namespace tavix::panels
