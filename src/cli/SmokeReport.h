// The smoke recording's arithmetic: its scope text, the picture size it expects and the report on
// what the recording holds (picture size, pointer positions in range, probes found where the pointer
// was sent).
// Thread: any. Pure functions, except expectedPixelSize, which asks the window system.
#pragma once

#include "model/CaptureScope.h"
#include "model/Geometry.h"
#include "model/geometry/WindowSystem.h"

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavix::cli {

// Where the pointer is sent during the recording: fractions of the recorded rectangle from its top
// left, y down (the convention of recorded positions).
inline constexpr std::array<Point, 3> kSmokeProbePoints{{{0.25, 0.25}, {0.5, 0.5}, {0.75, 0.7}}};

inline constexpr std::string_view kSmokeRegionFormatError = "region 格式：region:x,y,w,h";

// The region a "region:x,y,w,h" text names (parseRegion's rule), none for any other text (the main
// display); kSmokeRegionFormatError when a region text does not hold exactly four numbers, and a "✗" line
// saying so when the region has no area.
std::expected<std::optional<Rect>, std::string> smokeRegion(std::string_view scopeText);

// The picture size in pixels a recording of the scope should have: the region, or the display's
// screen frame (0 × 0 without such a screen), times the scope's screen's backing scale (2 without
// one), rounded half away from zero.
Size expectedPixelSize(const CaptureScope& scope, const WindowSystem& system);

// Where the pointer goes for a probe: the whole root pixel it stands on, and where that pixel lies in the
// recorded rectangle (fractions, as recorded positions have it). In a small or odd-sized rectangle the
// pixel is up to half a pixel off the probe's fraction; the check measures from where the pointer went.
struct ProbeStop {
    Point rootPixels;
    Point fraction;
};
// The stops of kSmokeProbePoints in `rect` (global screen points) on a desktop of that layout.
std::vector<ProbeStop> probeStops(const Rect& rect, const DesktopLayout& layout);

struct SmokeFindings {
    bool isRegion = false;
    Size expected;
    int64_t captureWidth = 0;
    int64_t captureHeight = 0;
    std::vector<Point> samples;  // the recorded pointer positions, in their stored order
    std::filesystem::path package;
    // Where the pointer was sent for each probe (ProbeStop::fraction), in the order of kSmokeProbePoints.
    std::vector<Point> probes{kSmokeProbePoints.begin(), kSmokeProbePoints.end()};
};

struct SmokeReport {
    std::vector<std::string> lines;
    bool passed = false;  // all three checks
};

SmokeReport smokeReport(const SmokeFindings& findings);

}  // namespace tavix::cli
