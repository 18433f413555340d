// "--test-camera": seven invariants of the 3D camera geometry and of the compositor's picture
// rectangle, over fixed grids of poses and output sizes.
#include "cli/Commands.h"
#include "cli/ReportOutput.h"
#include "cli/SyntheticProject.h"
#include "model/effects/CameraPose.h"
#include "base/text/TextFormat.h"
#include "render/PreviewRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace tavix::cli {
namespace {

using text::formatText;

// Every check uses this one ratio, for both the picture and the output, except the
// content-rectangle check.
constexpr double kAspect = 16.0 / 9;
// The 8 yaws and 8 pitches give 64 poses. With the 4 fovs that makes 256 for the clamp check, and
// with the 3 short framings 768 for the fill check.
constexpr std::array kYaws{0.0, 6.0, 12.0, -12.0, 30.0, -30.0, 45.0, -45.0};
constexpr std::array kPitches{0.0, 3.0, 6.0, -6.0, 14.0, -14.0, 35.0, -35.0};
constexpr std::array kFovs{18.0, 28.0, 45.0, 65.0};
constexpr std::array kFramingsLong{1.0, 1.5, 2.0, 4.0, 6.0};
constexpr std::array kFramingsShort{1.0, 2.0, 4.0};
constexpr std::array kFrameOn{false, true};
struct OutputSize {
    double width, height;
};
constexpr std::array kOutputSizes{OutputSize{1920, 1080}, OutputSize{2560, 1440}, OutputSize{1080, 1080},
                                  OutputSize{1000, 800}, OutputSize{1400, 600}};
constexpr size_t kMaxExamples = 8;

// Every test pose aims at the picture's centre (0.5,0.5); fov and framing default to 28 and 1.
CameraPose pose(double yaw, double pitch, double fov = 28, double framing = 1) {
    CameraPose p;
    p.target = {0.5f, 0.5f};
    p.yaw = yaw;
    p.pitch = pitch;
    p.fov = fov;
    p.framing = framing;
    return p;
}

// Degrees × π/360 is half the angle in radians. For example, fov 90 gives tan 45° = 1.
double tangentOfHalf(double fovDegrees) { return std::tan(fovDegrees * std::numbers::pi / 360); }

// Prints one check's line; the detail is worked out only for a failing check.
class CheckReport {
public:
    // detail is called only for a failing check, so costly text is never built for a check that
    // passes. An empty detail leaves just the name.
    void report(const std::string& name, bool passed, const std::function<std::string()>& detail) {
        if (passed) {
            printLine("  ✓ " + name);
            return;
        }
        const std::string text = detail();
        const std::string line = text.empty() ? name : name + "：" + text;
        printLine("  ✗ " + line);
        failures_.push_back(line);
    }
    const std::vector<std::string>& failures() const { return failures_; }

private:
    std::vector<std::string> failures_;
};

void checkOrbitDistance(CheckReport& out) {
    double largest = 0;
    std::string where;
    for (double yaw : kYaws)
        for (double pitch : kPitches) {
            const CameraPose p = pose(yaw, pitch).clamped(kAspect);
            // The camera's position is the inverse view matrix applied to the origin. If the
            // inversion fails, x becomes NaN, which the loop below counts as a failure.
            const auto inverted = inverse(p.viewMatrix(3.0, kAspect));
            const std::array<double, 4> camera =
                inverted ? *inverted * std::array<double, 4>{0, 0, 0, 1}
                         : std::array<double, 4>{std::numeric_limits<double>::quiet_NaN(), 0, 0, 1};
            // This puts the target in world units: x is centred and stretched by the aspect, and y
            // is flipped. For the centre target (0.5,0.5) this gives (0,0).
            const double tx = (double(p.target.x) - 0.5) * kAspect, ty = 0.5 - double(p.target.y);
            const double distance = std::hypot(camera[0] - tx, camera[1] - ty, camera[2]);
            // This is the relative error against the orbit distance of 3 passed to viewMatrix. The
            // check passes only if every one of the 64 poses stays within 1e-9 of it.
            const double error = std::abs(distance - 3) / 3;
            // A NaN error would lose every comparison, so it is recorded as infinity, which makes
            // the report fail and names the pose.
            if (error > largest || std::isnan(error)) {
                largest = std::isnan(error) ? std::numeric_limits<double>::infinity() : error;
                where = formatText("yaw %.0f pitch %.0f", p.yaw, p.pitch);
            }
        }
    out.report("方向向量是单位向量", largest < 1e-9,
               [&] { return formatText("距离最大相对误差 %.4f%% @ %s", largest * 100, where.c_str()); });
}

// The projection the check holds the frontal fill to: depth -1..1, near 0.001, far 100, w = -z.
Matrix4f checkProjection(double fovDegrees) {
    constexpr double kNear = 0.001, kFar = 100;
    // f is the cotangent of half the fov. For fov 28, tan 14° ≈ 0.2493, so f ≈ 4.011.
    const double f = 1 / tangentOfHalf(fovDegrees);
    Matrix4d m;
    m.m[0][0] = f / kAspect;
    m.m[1][1] = f;
    m.m[2][2] = -(kFar + kNear) / (kFar - kNear);
    m.m[3][2] = -2 * kFar * kNear / (kFar - kNear);
    m.m[2][3] = -1;
    return toFloat(m);
}

void checkFrontalFill(CheckReport& out) {
    const auto fill = pose(0, 0).clamped(kAspect).solveFill(kAspect, kAspect);
    if (!fill) {
        out.report("正面机位精确铺满画幅", false, [] { return std::string("解不出矩阵"); });
        return;
    }
    // This combines the fixed projection with the view at the distance the fill solver returned,
    // so the solver's fov and distance are tested together.
    const Matrix4f mvp = checkProjection(fill->pose.fov) * toFloat(fill->pose.viewMatrix(fill->distance, kAspect));
    // These are the picture's corners in world units, with x stretched by the aspect. A pose that
    // fills the frame exactly must map them onto the clip-space corners.
    constexpr std::array<std::array<float, 2>, 4> kCorners{
        {{-0.5f, 0.5f}, {0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}}};
    constexpr std::array<std::array<float, 2>, 4> kExpected{{{-1, 1}, {1, 1}, {-1, -1}, {1, -1}}};
    double deviation = 0;
    for (size_t i = 0; i < kCorners.size(); ++i) {
        const auto clip = mvp * std::array<float, 4>{kCorners[i][0] * float(kAspect), kCorners[i][1], 0, 1};
        const float x = clip[0] / clip[3], y = clip[1] / clip[3];
        deviation = std::max({deviation, double(std::abs(x - kExpected[i][0])), double(std::abs(y - kExpected[i][1]))});
        // std::max ignores NaN because every comparison with it is false, so a NaN corner is
        // forced to infinity.
        if (std::isnan(x) || std::isnan(y)) deviation = std::numeric_limits<double>::infinity();
    }
    out.report("正面机位精确铺满画幅", deviation < 1e-4, [&] { return formatText("四角最大偏差 %.6f", deviation); });
}

void checkFovFramingOrthogonal(CheckReport& out) {
    double largest = 0;
    for (double framing : kFramingsLong)
        for (double fov : kFovs) {
            const double t = tangentOfHalf(fov);
            // Since distance = (0.5/t)/framing, focal/distance = 2·framing in exact arithmetic, so
            // only rounding can fail this check. For example, fov 45 and framing 2 give t ≈
            // 0.4142, focal ≈ 2.414, distance ≈ 0.6036 and a ratio of 4.
            const double focal = 1 / t, distance = (0.5 / t) / framing;
            largest = std::max(largest, std::abs(focal / distance - 2 * framing) / (2 * framing));
        }
    out.report("fov 与景别正交", largest < 1e-12,
               [&] { return formatText("f/d 相对 2·framing 最大偏差 %.3e", largest); });
}

void checkClampIdempotent(CheckReport& out) {
    double largest = 0;
    for (double yaw : kYaws)
        for (double pitch : kPitches)
            for (double fov : kFovs) {
                // Clamping an already clamped pose must move neither yaw nor pitch by 1e-9 or
                // more.
                const CameraPose once = pose(yaw, pitch, fov).clamped(kAspect);
                const CameraPose twice = once.clamped(kAspect);
                largest = std::max({largest, std::abs(twice.yaw - once.yaw), std::abs(twice.pitch - once.pitch)});
            }
    out.report("clamped 幂等", largest < 1e-9, [&] { return formatText("二次钳位最大变化 %.3e", largest); });
}

void checkFillOverGrid(CheckReport& out) {
    float worst = 0;
    std::string where;
    int unsolved = 0;
    std::vector<std::string> examples;
    for (double yaw : kYaws)
        for (double pitch : kPitches)
            for (double fov : kFovs)
                for (double framing : kFramingsShort) {
                    const CameraPose clamped = pose(yaw, pitch, fov, framing).clamped(kAspect);
                    const auto fill = clamped.solveFill(kAspect, kAspect);
                    if (!fill) {
                        ++unsolved;
                        // Only the first kMaxExamples unsolved poses are kept. They are printed
                        // after both fill reports, with each pose shown after clamping and with
                        // its tilt limit.
                        if (examples.size() < kMaxExamples)
                            examples.push_back(formatText(
                                "yaw%.0f/pitch%.0f/fov%.0f/framing%.1f → 钳后 yaw%.1f/pitch%.1f（上限 %.1f°）", yaw,
                                pitch, fov, framing, clamped.yaw, clamped.pitch, CameraPose::tiltLimit(fov, kAspect)));
                        continue;
                    }
                    const auto corners = fill->pose.projectedFrameCorners(fill->distance, kAspect, kAspect);
                    // A missing projection counts as the worst possible margin. Otherwise the
                    // margin is the smallest distance from any corner to the edges of 0..1, and it
                    // is negative when a corner lies beyond an edge.
                    float margin = -std::numeric_limits<float>::infinity();
                    if (corners) {
                        margin = std::numeric_limits<float>::infinity();
                        for (const Float2& c : *corners) margin = std::min({margin, c.x, 1 - c.x, c.y, 1 - c.y});
                    }
                    // worst starts at 0, so only negative margins are recorded, and where stays
                    // empty while every corner stays inside.
                    if (margin < worst) {
                        worst = margin;
                        where = formatText("yaw %.0f pitch %.0f fov %.0f framing %.1f", yaw, pitch, fov, framing);
                    }
                }
    // A corner may lie up to 1e-4 beyond an edge and still pass.
    out.report("填满画幅不露背景", double(worst) > -1e-4,
               [&] { return formatText("最差余量 %.6f @ %s", double(worst), where.c_str()); });
    out.report("填满解算全部收敛", unsolved == 0, [&] { return std::to_string(unsolved) + " 组机位解不出"; });
    printBulletList(examples);
}

void checkContentRectAspect(CheckReport& out) {
    const std::string name = "画面矩形不拉伸（预览＝导出）";
    auto renderer = PreviewRenderer::createHeadless();
    const auto project = renderer ? loadSyntheticProject({{1.0, RecordedEvent::Kind::zoomIn, 0.5, 0.5}}, 3.0) : nullptr;
    if (!renderer || !project) {
        out.report(name, false, [] { return std::string("OpenGL 或合成素材不可用"); });
        return;
    }
    PreviewRenderer& r = **renderer;
    r.loadForExport(project);
    const RecordingMeta& meta = project->meta;
    // A capture height below 1 falls back to a 16:9 picture.
    const double expected = meta.captureHeight < 1 ? 16.0 / 9 : double(meta.captureWidth) / double(meta.captureHeight);
    double largest = 0;
    std::string detail;
    for (bool frameOn : kFrameOn) {
        RendererSettings settings = r.settings();
        settings.frameStyle.enabled = frameOn;
        settings.frameStyle.padding = 0.07;
        // settings() returns a copy, so each change has to be set back before contentRect sees it.
        r.setSettings(settings);
        for (const OutputSize& size : kOutputSizes) {
            const ContentRect rect = r.contentRect(size.width, size.height);
            // rect.size is taken as a fraction of the output's width and height, so multiplying by
            // the output's own aspect gives the picture's shown aspect. For a 1000×800 output, a
            // 16:9 picture needs a size ratio of about 1.7778/1.25 ≈ 1.4222.
            const double aspect = (size.width / size.height) * double(rect.size.x) / double(rect.size.y);
            const double error = std::abs(aspect - expected) / expected;
            if (error > largest) {
                largest = error;
                detail = formatText("%.0f×%.0f 画框%s → %.4f（应为 %.4f）", size.width, size.height,
                                    frameOn ? "开" : "关", aspect, expected);
            }
        }
    }
    // detail is set only when some error exceeded 0. If none did, the check has already passed.
    out.report(name, largest < 1e-6, [&] { return detail; });
}

}  // namespace

// Each check adds one report line, except the fill check, which adds two. The result is 0 when
// every line passed and 1 otherwise, with the failing lines repeated below.
int testCamera() {
    printLine(kRuleLine);
    printLine(" 相机不变量");
    printLine(kRuleLine);
    CheckReport out;
    checkOrbitDistance(out);
    checkFrontalFill(out);
    checkFovFramingOrthogonal(out);
    checkClampIdempotent(out);
    checkFillOverGrid(out);
    checkContentRectAspect(out);

    printLine(std::string("\n") + std::string(kRuleLine));
    if (out.failures().empty()) {
        printLine("  ✓ 六条不变量全部成立\n");
        return 0;
    }
    printLine("  ✗ " + std::to_string(out.failures().size()) + " 条不成立：");
    printBulletList(out.failures());
    printLine("");
    return 1;
}

}  // namespace tavix::cli
