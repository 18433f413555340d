// What a recording captures: a whole display, one window, or a region of a display.
// Value type, compared for equality. Region rectangles are in global screen points (origin at the
// bottom left of the primary screen, y up).
#pragma once

#include "model/Geometry.h"

#include <cstdint>
#include <string>
#include <variant>

namespace tavix {

struct CaptureScope {
    struct Display {
        uint32_t displayID = 0;
        bool operator==(const Display&) const = default;
    };
    struct Window {
        uint32_t windowID = 0;
        bool operator==(const Window&) const = default;
    };
    struct Region {
        uint32_t displayID = 0;
        Rect rect;
        bool operator==(const Region&) const = default;
    };

    // A window offered for recording. frame is in window-list space (points, origin top-left of
    // the primary screen, y down); title and appName are untrusted text from other programs.
    struct WindowChoice {
        uint32_t id = 0;
        std::string title;
        std::string appName;
        Rect frame;
        int32_t pid = 0;
        bool operator==(const WindowChoice&) const = default;
    };

    std::variant<Display, Window, Region> value{Display{}};

    static CaptureScope display(uint32_t displayID) { return {Display{displayID}}; }
    static CaptureScope window(uint32_t windowID) { return {Window{windowID}}; }
    static CaptureScope region(uint32_t displayID, Rect rect) { return {Region{displayID, rect}}; }

    bool operator==(const CaptureScope&) const = default;
};

}  // namespace tavix
