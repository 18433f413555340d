/*
 * Builds the projection and view matrices of a CameraPose and maps between output corners and
 * picture coordinates. viewMatrix puts the eye on an orbit around the target's scene point;
 * projectedFrameCorners inverts projection times view, casts each output corner's ray and
 * intersects it with the picture plane z = 0; projectToOutputUV goes the other way for one point
 * under a given matrix.
 */
#include "model/effects/CameraPose.h"

#include <cmath>
#include <numbers>

namespace tavix {
namespace {

constexpr double kDegrees = std::numbers::pi / 180;
constexpr double kNear = 0.002;
constexpr double kFar = 100;

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, double f) { return {a.x * f, a.y * f, a.z * f}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 normalize(Vec3 a) { return a * (1 / std::sqrt(dot(a, a))); }

}  // namespace

Matrix4d cameraProjection(double fovDegrees, double viewAspect) {
    // Cotangent of half the vertical field of view; dividing by viewAspect narrows x for a wider
    // output.
    double c = 1 / std::tan(fovDegrees * std::numbers::pi / 360);
    Matrix4d p;
    p.m[0][0] = c / viewAspect;
    p.m[1][1] = c;
    // After the divide by w = -z, view depth -kNear maps to 0 and -kFar to kFar·(kNear -
    // kFar)/(kNear - kFar)/kFar = 1.
    p.m[2][2] = kFar / (kNear - kFar);
    p.m[2][3] = -1;
    p.m[3][2] = kNear * kFar / (kNear - kFar);
    return p;
}

Matrix4d CameraPose::viewMatrix(double distance, double frameAspect) const {
    Vec3 t{frameAspect * (target.x - 0.5), 0.5 - target.y, 0};
    double yawR = yaw * kDegrees, pitchR = pitch * kDegrees;
    // With yaw and pitch 0 the eye sits on +z at the given distance looking down -z; positive
    // pitch lowers the eye.
    Vec3 eye =
        t + Vec3{std::sin(yawR) * std::cos(pitchR), -std::sin(pitchR), std::cos(yawR) * std::cos(pitchR)} * distance;
    Vec3 f = normalize(t - eye);
    Vec3 r = normalize(cross(f, {0, 1, 0}));
    Vec3 u = cross(r, f);
    // Turns the right and up axes about the forward axis; skipped for near-zero roll.
    if (std::abs(roll) > 1e-9) {
        double rollR = roll * kDegrees;
        Vec3 rolledR = r * std::cos(rollR) + u * std::sin(rollR);
        Vec3 rolledU = u * std::cos(rollR) - r * std::sin(rollR);
        r = rolledR;
        u = rolledU;
    }
    Matrix4d v;
    v.m[0] = {r.x, u.x, -f.x, 0};
    v.m[1] = {r.y, u.y, -f.y, 0};
    v.m[2] = {r.z, u.z, -f.z, 0};
    v.m[3] = {-dot(r, eye), -dot(u, eye), dot(f, eye), 1};
    return v;
}

std::optional<std::array<Float2, 4>> CameraPose::projectedFrameCorners(double distance, double frameAspect,
                                                                       double viewAspect) const {
    auto inv = inverse(cameraProjection(fov, viewAspect) * viewMatrix(distance, frameAspect));
    if (!inv) return std::nullopt;
    constexpr double kCorners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    std::array<Float2, 4> result;
    for (int i = 0; i < 4; ++i) {
        // Unprojecting each corner at depth 0 and at depth 1 gives two points on its ray.
        auto a = *inv * std::array<double, 4>{kCorners[i][0], kCorners[i][1], 0, 1};
        auto b = *inv * std::array<double, 4>{kCorners[i][0], kCorners[i][1], 1, 1};
        if (std::abs(a[3]) <= 1e-12 || std::abs(b[3]) <= 1e-12) return std::nullopt;
        Vec3 pa{a[0] / a[3], a[1] / a[3], a[2] / a[3]};
        Vec3 pb{b[0] / b[3], b[1] / b[3], b[2] / b[3]};
        if (std::abs(pb.z - pa.z) <= 1e-12) return std::nullopt;
        // Where the line through both points meets z = 0; values above 1, beyond the far plane,
        // are still accepted.
        double s = -pa.z / (pb.z - pa.z);
        if (s < 0) return std::nullopt;  // the picture plane lies behind the camera on this ray
        Vec3 hit = pa + (pb - pa) * s;
        // Undoes the picture-to-scene placement: x divided by frameAspect, y flipped.
        result[i] = {static_cast<float>(hit.x / frameAspect + 0.5), static_cast<float>(0.5 - hit.y)};
    }
    return result;
}

std::optional<Float2> projectToOutputUV(Float2 picturePoint, const Matrix4f& mvp) {
    // No frameAspect scaling here, so mvp must carry it.
    auto p = mvp * std::array<float, 4>{picturePoint.x - 0.5f, 0.5f - picturePoint.y, 0, 1};
    if (p[3] <= 1e-6f) return std::nullopt;  // behind the camera
    // NDC -1..1 maps to 0..1, with y flipped so UV runs downwards.
    return Float2{(p[0] / p[3] + 1) * 0.5f, (1 - p[1] / p[3]) * 0.5f};
}

}  // namespace tavix
