// The synthetic cursor drawn over the screen picture, and the pictures it can take.
// Defaults are the program's default picture.
#pragma once

#include "model/RawValue.h"

#include <optional>
#include <string_view>

namespace tavix {

// Written to and read from JSON as its raw value.
enum class CursorStyle { arrow, arrowDark, dot, ring, crosshair };

inline constexpr CursorStyle kAllCursorStyles[] = {CursorStyle::arrow, CursorStyle::arrowDark, CursorStyle::dot,
                                                   CursorStyle::ring, CursorStyle::crosshair};

inline std::string_view rawValue(CursorStyle style) {
    switch (style) {
        case CursorStyle::arrow:
            return "箭头";
        case CursorStyle::arrowDark:
            return "深色箭头";
        case CursorStyle::dot:
            return "光点";
        case CursorStyle::ring:
            return "描边环";
        case CursorStyle::crosshair:
            return "准星";
    }
    return "箭头";
}

inline std::optional<CursorStyle> cursorStyleFromRaw(std::string_view raw) {
    return caseWithRawValue(kAllCursorStyles, raw);
}

struct CursorSettings {
    bool visible = true;
    CursorStyle style = CursorStyle::arrow;
    double scale = 1.4;             // size factor, multiplied with the camera's framing
    double smoothing = 0.7;         // strength passed to the cursor track's smoothed lookup
    double smoothingWindow = 0.12;  // seconds, passed likewise
    double clickShrink = 0.12;      // how much the cursor shrinks right after a click

    bool operator==(const CursorSettings&) const = default;
};

}  // namespace tavix
