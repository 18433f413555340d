#include "editor/panels/PictureChoices.h"

#include "base/text/TextFormat.h"

#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavix::panels {
namespace {

// The picture shape the tilt check assumes, whatever the recording's.
constexpr double kCheckAspect = 16.0 / 9.0;
// The largest tilt before the frame shows its edges, less half the diagonal view angle, with a floor.
constexpr double kTiltLimit = 82;
constexpr double kTiltFloor = 6;
// Tilts within this of the limit already warn.
constexpr double kTiltMargin = 0.5;
// Above these the far side of the picture gets hard to read.
constexpr double kWideFov = 42;
constexpr double kWideYaw = 25;

double radians(double degrees) { return degrees * std::numbers::pi / 180; }
double degrees(double radians) { return radians * 180 / std::numbers::pi; }

}  // namespace

std::span<const CursorStyleChoice> cursorStyleChoices() {
    static constexpr CursorStyleChoice kChoices[] = {
        {CursorStyle::arrow, "深浅背景都压得住"}, {CursorStyle::arrowDark, "浅色内容上更稳"},
        {CursorStyle::dot, "只标位置，不挡内容"}, {CursorStyle::ring, "指得清又不遮挡"},
        {CursorStyle::crosshair, "像素级操作"},
    };
    return kChoices;
}

std::span<const RippleStyleChoice> rippleStyleChoices() {
    static constexpr RippleStyleChoice kChoices[] = {
        {RippleStyle::ripple, "ripple", 0.25}, {RippleStyle::ring, "ring", 0.4}, {RippleStyle::dot, "dot", 0.2}};
    return kChoices;
}

std::span<const RipplePreset> ripplePresets() {
    static constexpr RipplePreset kPresets[] = {
        {"金", {1.0f, 0.843f, 0.0f, 1.0f}},    {"绿", {0.0f, 1.0f, 0.533f, 1.0f}}, {"红", {1.0f, 0.267f, 0.267f, 1.0f}},
        {"紫", {0.42f, 0.361f, 0.906f, 1.0f}}, {"白", {1.0f, 1.0f, 1.0f, 1.0f}},
    };
    return kPresets;
}

bool sameColor(const Rgba& a, const Rgba& b) {
    return std::abs(double(a.r) - b.r) < kColorMatch && std::abs(double(a.g) - b.g) < kColorMatch &&
           std::abs(double(a.b) - b.b) < kColorMatch;
}

std::span<const CameraPreset> cameraPresets() {
    static constexpr CameraPreset kPresets[] = {
        {"正面", {true, 28, 0, 0, 0}},      {"微侧", {true, 28, 12, 6, 0}},    {"桌面俯拍", {true, 34, 8, 18, -3}},
        {"长焦电影", {true, 16, 22, 8, 0}}, {"强透视", {true, 52, 20, 10, 4}},
    };
    return kPresets;
}

std::span<const Rgba> presetTints() {
    static constexpr Rgba kTints[] = {
        {0.42f, 0.47f, 0.56f, 1}, {0.35f, 0.6f, 0.86f, 1}, {0.3f, 0.66f, 0.58f, 1},
        {0.83f, 0.6f, 0.31f, 1},  {0.68f, 0.42f, 0.8f, 1},
    };
    return kTints;
}

bool presetMatches(const Camera3DSettings& current, const Camera3DSettings& preset) {
    return std::abs(current.fov - preset.fov) < kPresetMatch && std::abs(current.yaw - preset.yaw) < kPresetMatch &&
           std::abs(current.pitch - preset.pitch) < kPresetMatch && std::abs(current.roll - preset.roll) < kPresetMatch;
}

TiltCheck tiltCheck(double fov, double yaw, double pitch) {
    const double t = std::tan(fov * std::numbers::pi / 360);
    const double halfDiagonal = degrees(std::atan(std::sqrt(t * t + (t * kCheckAspect) * (t * kCheckAspect))));
    TiltCheck check;
    check.maxTilt = std::max(kTiltLimit - halfDiagonal, kTiltFloor);
    const double c = std::clamp(std::cos(radians(yaw)) * std::cos(radians(pitch)), -1.0, 1.0);
    check.tilt = degrees(std::acos(c));
    if (check.tilt > check.maxTilt - kTiltMargin) {
        check.message = "这个视角下机位最多斜 " + text::formatNumber("%.0f", check.maxTilt) +
                        "°，再大画幅就填不满了，已自动压回。想斜得更多就把视角调小。";
    } else if (fov > kWideFov || std::abs(yaw) > kWideYaw) {
        check.message = "广角 + 大角度会让远端文字读不了。教学讲解段落建议视角 ≤ 30°、方位角 ≤ 15°。";
    }
    return check;
}

int adaptiveColumns(double width, double minimum, double spacing) {
    if (!(width > 0) || !(minimum > 0)) return 1;
    return std::max(1, int(std::floor((width + spacing) / (minimum + spacing))));
}

double tilePerspective(double fov) { return 0.15 + 1.15 * std::clamp((fov - 12) / 58, 0.0, 1.0); }

QMatrix4x4 plateTransform(double width, double height, const Camera3DSettings& settings, double phase) {
    const double swing = 0.6 + 0.4 * phase;
    const double scale = 1 + 0.2 * phase;
    const double eye = std::max(width, height) / tilePerspective(settings.fov);
    // Each turn is a plane's projective image: the turned plane seen from `eye` in front of it, flattened.
    const auto turn = [eye](double angle, bool vertical) {
        const double cosine = std::cos(radians(angle));
        const double sine = std::sin(radians(angle));
        if (vertical)  // about the vertical axis: the right edge goes away for a positive angle
            return QTransform(cosine, 0, sine / eye, 0, 1, 0, 0, 0, 1);
        return QTransform(1, 0, 0, 0, cosine, -sine / eye, 0, 0, 1);  // about the horizontal axis
    };
    // QTransform composes left to right: the first factor acts first.
    const QTransform plate = QTransform::fromTranslate(-width / 2, -height / 2) * QTransform::fromScale(scale, scale) *
                             turn(settings.yaw * swing, true) * turn(-settings.pitch * swing, false) *
                             QTransform().rotate(settings.roll * 0.5) *
                             QTransform::fromTranslate(width / 2, height / 2);
    return QMatrix4x4(plate);
}

}  // namespace tavix::panels
