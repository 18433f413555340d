/*
 * Tests the smoke check of a recording's capture scope. smokeRegion parses the scope text.
 * probeStops puts the pointer probes on whole root pixels. expectedPixelSize derives the frame
 * size from the scope and the desktop scale. smokeReport turns SmokeFindings (sizes, cursor
 * samples, probe fractions) into report lines and a pass flag. OneScreen is a fake window system
 * with one screen whose scale a test can change.
 */
#include "cli/SmokeReport.h"

#include "cli/ReportOutput.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavix::cli {
namespace {

// A screen of 1280x720 pixels at the given scale, display 7.
struct OneScreen final : WindowSystem {
    // The desktop scale that layout() reports; tests may change it before calling.
    double scale = 1;
    DesktopLayout layout() const override { return {{{{0, 0, 1280, 720}, 7, true}}, scale}; }
    std::optional<Rect> windowPixels(uint32_t) const override { return std::nullopt; }
    std::optional<std::vector<DesktopWindow>> windows() const override { return std::vector<DesktopWindow>{}; }
};

// Cursor samples that sit exactly on the three probe points, so every deviation comes out as zero.
const std::vector<Point> kOnTheProbes{{0.25, 0.25}, {0.5, 0.5}, {0.75, 0.7}};

// Builds findings for a full-screen check with an expected size of 1280×720, the given actual size
// and samples, and a fixed package path.
SmokeFindings findings(std::vector<Point> samples, int64_t width = 1280, int64_t height = 720) {
    return {false, {1280, 720}, width, height, std::move(samples), "/lib/a.recording"};
}

bool has(const SmokeReport& report, const std::string& line) {
    return std::find(report.lines.begin(), report.lines.end(), line) != report.lines.end();
}

TEST(SmokeReportTest, ScopeTextsGiveTheMainDisplayOrAFourNumberRegion) {
    EXPECT_EQ(smokeRegion("display").value(), std::nullopt);
    // Fields that are not numbers, or are empty, are skipped, which leaves exactly the four
    // numbers 1, 2, 3 and 4.
    EXPECT_EQ(smokeRegion("region:1,a,2,,3,4").value(), std::optional(Rect{1, 2, 3, 4}));
    EXPECT_EQ(smokeRegion("region:1,2,3").error(), kSmokeRegionFormatError);
    EXPECT_EQ(smokeRegion("region:1,2,3,4,5").error(), kSmokeRegionFormatError);
    EXPECT_EQ(smokeRegion("region:1,2,inf,4").error(), kSmokeRegionFormatError) << "not finite: no number";
    // A region without an area cannot be recorded.
    EXPECT_EQ(smokeRegion("region:100,100,0,0").error(), "✗ 区域没有面积：宽和高都要大于 0（现在是 0×0），没有录制");
    EXPECT_EQ(smokeRegion("region:100,100,-50,-50").error(),
              "✗ 区域没有面积：宽和高都要大于 0（现在是 -50×-50），没有录制");
    EXPECT_EQ(smokeRegion("region:100,100,640,0").error(),
              "✗ 区域没有面积：宽和高都要大于 0（现在是 640×0），没有录制");
}

// The pointer stands on whole pixels: in a rectangle of an odd size a probe's pixel lies up to half a pixel
// off the probe, and the check measures from the pixel, so that rounding is no false alarm.
TEST(SmokeReportTest, ProbesAreMeasuredFromThePixelThePointerWasSentTo) {
    OneScreen desktop;
    // The root pixels count y from the other edge: 720 - 100 - 17 = 603.
    const Rect region{100, 100, 17, 17};  // root pixels x 100..117, y 603..620
    const std::vector<ProbeStop> stops = probeStops(region, desktop.layout());
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_EQ(stops[0].rootPixels, (Point{104, 607}));  // 104.25, 607.25
    EXPECT_EQ(stops[1].rootPixels, (Point{109, 612}));  // 108.5, 611.5: halves away from zero
    EXPECT_EQ(stops[2].rootPixels, (Point{113, 615}));  // 112.75, 614.9
    // The fraction is measured from the chosen pixel: 109 - 100 = 9 pixels out of 17.
    EXPECT_DOUBLE_EQ(stops[1].fraction.x, 9.0 / 17);
    EXPECT_DOUBLE_EQ(stops[1].fraction.y, 9.0 / 17);

    // The samples are the pixels' fractions. A width of 16 against the expected 17 is inside the
    // size tolerance, so only the mapping is being tested.
    SmokeFindings found = findings({{4.0 / 17, 4.0 / 17}, {9.0 / 17, 9.0 / 17}, {13.0 / 17, 12.0 / 17}}, 16, 16);
    found.isRegion = true;
    found.expected = {17, 17};
    found.probes.clear();
    for (const ProbeStop& stop : stops) found.probes.push_back(stop.fraction);
    const SmokeReport report = smokeReport(found);
    EXPECT_TRUE(report.passed);
    EXPECT_TRUE(has(report, "  归一化映射  最大偏差 0.0000  ✓ 坐标落在正确的范围里"));
    // Measured from the probes' fractions instead, the same recording fails by the rounding alone.
    found.probes.assign(kSmokeProbePoints.begin(), kSmokeProbePoints.end());
    // The middle probe at 0.5 against the pixel at 9/17 ≈ 0.529 is off by about 0.029, which is
    // past the 0.02 limit.
    EXPECT_FALSE(smokeReport(found).passed);

    // A display, where every probe falls on a whole pixel: the stops are the probes themselves.
    const std::vector<ProbeStop> whole = probeStops({0, 0, 1280, 720}, desktop.layout());
    for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(whole[i].fraction, kSmokeProbePoints[i]) << i;
}

TEST(SmokeReportTest, ExpectedSizeScalesTheAreaAndRoundsHalvesAwayFromZero) {
    OneScreen desktop;
    desktop.scale = 2;
    // The display scope gives 1280×720 here while the region below is doubled, so scale 2 is
    // applied to regions.
    EXPECT_EQ(expectedPixelSize(CaptureScope::display(7), desktop), (Size{1280, 720}));
    // 100.25 × 2 = 200.5 rounds up to 201, and 50.75 × 2 = 101.5 rounds up to 102.
    EXPECT_EQ(expectedPixelSize(CaptureScope::region(7, {0, 0, 100.25, 50.75}), desktop), (Size{201, 102}));
    // A display the layout does not know has no expected size.
    EXPECT_EQ(expectedPixelSize(CaptureScope::display(9), desktop), (Size{0, 0}));
    // A region on no known screen takes the scale 2.
    EXPECT_EQ(expectedPixelSize(CaptureScope::region(9, {0, 0, 10, 10}), desktop), (Size{20, 20}));
}

TEST(SmokeReportTest, ARecordingThatMatchesPassesWithTheFullReport) {
    // Samples on the probes, at the expected size, give the full passing report in this exact line
    // order.
    const SmokeReport report = smokeReport(findings(kOnTheProbes));
    EXPECT_TRUE(report.passed);
    EXPECT_EQ(report.lines, (std::vector<std::string>{
                                std::string(kRuleLine),
                                " 录制范围冒烟测试 · 全屏",
                                std::string(kRuleLine),
                                "  画面尺寸  期望 1280×720  实际 1280×720  ✓",
                                "  光标采样  3 个，越界 0 个  ✓",
                                "    探针 (0.25,0.25) → 记录 (0.250,0.250)  偏差 0.0000",
                                "    探针 (0.50,0.50) → 记录 (0.500,0.500)  偏差 0.0000",
                                "    探针 (0.75,0.70) → 记录 (0.750,0.700)  偏差 0.0000",
                                "  归一化映射  最大偏差 0.0000  ✓ 坐标落在正确的范围里",
                                "",
                                "  包：/lib/a.recording",
                            }));
}

// Places each check's pass or fail edge: the frame size may be off by 2 pixels but not 3, samples
// may reach 1.001 but not 1.0011, and deviation must stay below 0.02.
TEST(SmokeReportTest, EachCheckFailsAtItsThreshold) {
    struct Case {
        const char* name;
        SmokeFindings findings;
        const char* line;
        bool passed;
    };
    // Moves only the middle sample sideways by dx, so the largest deviation equals dx.
    auto offBy = [](double dx) {
        std::vector<Point> samples = kOnTheProbes;
        samples[1].x += dx;
        return samples;
    };
    const std::vector<Case> cases{
        {"size off by 2", findings(kOnTheProbes, 1282, 718), "  画面尺寸  期望 1280×720  实际 1282×718  ✓", true},
        {"size off by 3", findings(kOnTheProbes, 1283, 720),
         "  画面尺寸  期望 1280×720  实际 1283×720  ✗ 范围裁剪没生效", false},
        {"edge 1.001", findings({kOnTheProbes[0], kOnTheProbes[1], kOnTheProbes[2], {1.001, 0}}),
         "  光标采样  4 个，越界 0 个  ✓", true},
        {"beyond 1.0011", findings({kOnTheProbes[0], kOnTheProbes[1], kOnTheProbes[2], {1.0011, 0}}),
         "  光标采样  4 个，越界 1 个  ✗ 归一化用错了矩形", false},
        {"deviation 0.019", findings(offBy(0.019)), "  归一化映射  最大偏差 0.0190  ✓ 坐标落在正确的范围里", true},
        {"deviation 0.02", findings(offBy(0.0200001)), "  归一化映射  最大偏差 0.0200  ✗ 映射错了，检查归一化用的矩形",
         false},
        {"no samples", findings({}), "  归一化映射  最大偏差 0.0000  ✗ 映射错了，检查归一化用的矩形", false},
    };
    for (const Case& c : cases) {
        const SmokeReport report = smokeReport(c.findings);
        EXPECT_TRUE(has(report, c.line)) << c.name;
        EXPECT_EQ(report.passed, c.passed) << c.name;
    }
    // Three heading lines, size, samples, mapping, the blank line and the package line make eight,
    // because no sample means no probe lines.
    EXPECT_EQ(smokeReport(findings({})).lines.size(), 8u);  // no probe lines
}

TEST(SmokeReportTest, TheEarliestOfEquallyNearSamplesIsReported) {
    // Both exactly 0.125 from the middle probe.
    const SmokeReport report = smokeReport(findings({{0.625, 0.5}, {0.375, 0.5}}));
    EXPECT_TRUE(has(report, "    探针 (0.50,0.50) → 记录 (0.625,0.500)  偏差 0.1250"));
}

}  // namespace
}  // namespace tavix::cli
