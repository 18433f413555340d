/*
 * Supplies the pure parts of the recording smoke test: parsing the scope argument, predicting the
 * captured picture size, placing the probe points in root pixels, and turning the findings into
 * report lines with a pass flag. The stops from probeStops carry the fractions the report later
 * compares recorded pointer samples against, so both sides use the pixel the pointer actually
 * reached.
 */
#include "cli/SmokeReport.h"

#include "base/text/TextFormat.h"
#include "capture/RegionRefusal.h"
#include "cli/CommandArguments.h"
#include "cli/ReportOutput.h"
#include "model/geometry/CaptureArea.h"
#include "model/geometry/CaptureScopeScreens.h"
#include "model/geometry/ScreenSpaces.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavix::cli {
namespace {

using text::formatText;

constexpr std::string_view kRegionPrefix = "region:";
// The recorded picture may differ from the expected size by this many pixels each way.
constexpr double kSizeTolerance = 2;
// Recorded positions may lie this far outside 0..1 (rounding at the edge).
constexpr double kRangeTolerance = 0.001;
// A probe found farther than this (in fractions of the picture) from where it was sent fails.
constexpr double kLargestProbeDeviation = 0.02;
// The scale assumed when the scope's screen is not known.
constexpr double kUnknownScale = 2.0;

// Inclusive with a small margin: -0.0005 and 1.0008 pass, 1.002 fails.
bool inRange(double value) { return value >= -kRangeTolerance && value <= 1 + kRangeTolerance; }

// The sample nearest to the probe (the earliest of equally near ones).
const Point& nearestSample(const std::vector<Point>& samples, const Point& probe) {
    // Needs at least one sample; smokeReport only calls it when samples is non-empty. Nearness
    // here is the sum of both axis differences, while the reported deviation uses the larger one.
    const Point* nearest = &samples.front();
    double best = std::numeric_limits<double>::infinity();
    for (const Point& sample : samples) {
        const double distance = std::abs(sample.x - probe.x) + std::abs(sample.y - probe.y);
        if (distance < best) {
            best = distance;
            nearest = &sample;
        }
    }
    return *nearest;
}

}  // namespace

std::expected<std::optional<Rect>, std::string> smokeRegion(std::string_view scopeText) {
    // Text without the prefix means the whole display, returned as a success holding no rectangle;
    // a malformed or arealess region becomes an error message.
    if (!scopeText.starts_with(kRegionPrefix)) return std::optional<Rect>();
    const auto region = parseRegion(scopeText.substr(kRegionPrefix.size()));
    if (!region) return std::unexpected(std::string(kSmokeRegionFormatError));
    if (auto why = regionWithoutArea(*region)) return std::unexpected("✗ " + *why);
    return region;
}

Size expectedPixelSize(const CaptureScope& scope, const WindowSystem& system) {
    std::optional<Rect> area;
    if (const auto* region = std::get_if<CaptureScope::Region>(&scope.value)) area = region->rect;
    if (const auto* display = std::get_if<CaptureScope::Display>(&scope.value))
        if (const auto found = screenForDisplayID(system, display->displayID)) area = found->frame;
    // Neither a region nor a known display gives the default size, which the report then compares
    // against.
    if (!area) return {};
    const auto scopeScreen = screen(scope, system);
    const double scale = scopeScreen ? scopeScreen->backingScaleFactor : kUnknownScale;
    // Scale applies to points: a 400×300 region on a screen of factor 2 expects 800×600, and an
    // unknown screen assumes factor 2.
    return {std::round(area->width * scale), std::round(area->height * scale)};
}

std::vector<ProbeStop> probeStops(const Rect& rect, const DesktopLayout& layout) {
    std::vector<ProbeStop> stops;
    for (const Point& probe : kSmokeProbePoints) {
        const Point aimed = rootPixelsFromGlobalPoint(
            {rect.minX() + probe.x * rect.width, rect.maxY() - probe.y * rect.height}, layout);
        const Point pixel{std::round(aimed.x), std::round(aimed.y)};
        // The pointer can only land on whole pixels, so the expected fraction is recomputed from
        // the rounded pixel; if that fails, the nominal probe fraction is kept.
        stops.push_back({pixel, normalizedPoint(globalPointFromRootPixels(pixel, layout), rect).value_or(probe)});
    }
    return stops;
}

SmokeReport smokeReport(const SmokeFindings& findings) {
    SmokeReport report;
    auto& lines = report.lines;
    lines.emplace_back(kRuleLine);
    lines.push_back(std::string(" 录制范围冒烟测试 · ") + (findings.isRegion ? "选定区域" : "全屏"));
    lines.emplace_back(kRuleLine);

    const bool sizeRight = std::abs(findings.expected.width - double(findings.captureWidth)) <= kSizeTolerance &&
                           std::abs(findings.expected.height - double(findings.captureHeight)) <= kSizeTolerance;
    lines.push_back(formatText("  画面尺寸  期望 %.0f×%.0f  实际 %.0f×%.0f  %s", findings.expected.width,
                               findings.expected.height, double(findings.captureWidth), double(findings.captureHeight),
                               sizeRight ? "✓" : "✗ 范围裁剪没生效"));

    const auto outside = std::count_if(findings.samples.begin(), findings.samples.end(),
                                       [](const Point& sample) { return !inRange(sample.x) || !inRange(sample.y); });
    lines.push_back("  光标采样  " + std::to_string(findings.samples.size()) + " 个，越界 " + std::to_string(outside) +
                    " 个  " + (outside == 0 ? "✓" : "✗ 归一化用错了矩形"));

    double largest = 0;
    size_t evaluated = 0;
    if (!findings.samples.empty()) {
        for (const Point& probe : findings.probes) {
            const Point& nearest = nearestSample(findings.samples, probe);
            const double deviation = std::max(std::abs(nearest.x - probe.x), std::abs(nearest.y - probe.y));
            lines.push_back(formatText("    探针 (%.2f,%.2f) → 记录 (%.3f,%.3f)  偏差 %.4f", probe.x, probe.y,
                                       nearest.x, nearest.y, deviation));
            largest = std::max(largest, deviation);
            ++evaluated;
        }
    }
    // Mapping passes only when every probe point was both supplied and evaluated and the worst
    // deviation stays under 0.02; with no samples nothing is evaluated, so this fails even though
    // largest is still 0.
    const bool mapped = largest < kLargestProbeDeviation && evaluated == kSmokeProbePoints.size() &&
                        findings.probes.size() == kSmokeProbePoints.size();
    lines.push_back(formatText("  归一化映射  最大偏差 %.4f  %s", largest,
                               mapped ? "✓ 坐标落在正确的范围里" : "✗ 映射错了，检查归一化用的矩形"));
    lines.emplace_back("");
    lines.push_back("  包：" + findings.package.string());
    // The run passes only when size, range and mapping all hold.
    report.passed = sizeRight && outside == 0 && mapped;
    return report;
}

}  // namespace tavix::cli
