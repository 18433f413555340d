// The whole camera chain on a small synthetic recording: clicks, pointer travel, an application switch and
// two marked zooms (one with a waypoint), for every ease, flat and in 3D.
#include "model/effects/CameraEaseCurve.h"
#include "model/effects/CameraPath.h"
#include "model/effects/SegmentInference.h"

#include "model/support/ProjectInMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace tavix {
namespace {

using namespace tavix::testing;

constexpr double kStep = 1.0 / 60;
constexpr double kAspect = 16.0 / 9;
constexpr double kDuration = 60.0;

// A calm tutorial: the pointer glides to a point of interest (0.5 s, smoothstep), rests there for 1.2 to
// 4 s and mostly clicks on arrival, sometimes twice. Zoom marks are set with hot keys while the pointer
// rests, so they carry its position: one marked zoom with a waypoint, one without.
RecordingProject syntheticRecording() {
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> place(0.08, 0.92);
    std::uniform_real_distribution<double> rest(1.2, 4.0);
    std::vector<RecordedEvent> events;
    std::vector<std::pair<double, Float2>> rests;  // start time and position of each rest
    double t = 0, x = 0.5, y = 0.5;
    while (t < kDuration - 1) {
        double nx = place(rng), ny = place(rng);
        for (int k = 1; k <= 60; ++k, t += 1.0 / 120) {
            double f = k / 60.0;
            f = f * f * (3 - 2 * f);
            events.push_back(move(t, x + (nx - x) * f, y + (ny - y) * f));
        }
        x = nx;
        y = ny;
        rests.push_back({t, {static_cast<float>(x), static_cast<float>(y)}});
        if (rng() % 4 != 0) events.push_back(click(t + 0.05, x, y));
        if (rng() % 4 == 0) events.push_back(click(t + 0.5, x + 0.01, y));
        double until = t + rest(rng);
        for (; t < until; t += 1.0 / 120) events.push_back(move(t, x, y));
    }
    events.push_back(appChange(12.0));
    auto restAfter = [&](double from) {
        return *std::find_if(rests.begin(), rests.end(), [&](const auto& r) { return r.first >= from; });
    };
    auto first = restAfter(20.0);
    auto waypoint = restAfter(first.first + 2.0);
    auto second = restAfter(40.0);
    for (const auto& [at, p] : {first, waypoint, second}) events.push_back(zoomIn(at + 0.1, p.x, p.y));
    events.push_back(zoomOut(waypoint.first + 1.5));
    events.push_back(zoomOut(second.first + 1.0));
    return projectOf(std::move(events), kDuration);
}

bool chains(const ZoomSegment& a, const ZoomSegment& b) {
    float dx = a.focus.x - b.focus.x, dy = a.focus.y - b.focus.y;
    return !a.endsWithExplicitReset && b.start - a.end < 1.5 && std::sqrt(dx * dx + dy * dy) < 0.6f;
}

// Outside every segment by more than the smoothing reach, and not between two chained segments.
bool restsAtFullFrame(const std::vector<ZoomSegment>& segments, double t) {
    const double reach = 6 * kStep + 1e-9;
    for (size_t k = 0; k < segments.size(); ++k) {
        const ZoomSegment& s = segments[k];
        if (t > s.start - reach && t < s.end + reach) return false;
        if (k + 1 < segments.size() && chains(s, segments[k + 1]) && t >= s.end && t <= segments[k + 1].start)
            return false;
    }
    return true;
}

struct Viewport {
    Float2 topLeft{0, 0}, bottomRight{1, 1};
};

// The part of the picture the output shows, as the effect report measures it.
Viewport viewportOf(const CameraPose& pose) {
    CameraPose limited = pose.clamped(kAspect);
    auto fill = limited.solveFill(kAspect, kAspect);
    if (!fill) return {};
    auto corners = fill->pose.projectedFrameCorners(fill->distance, kAspect, kAspect);
    if (!corners) return {};
    Viewport v{{2, 2}, {-1, -1}};
    for (Float2 c : *corners) {
        v.topLeft = {std::min(v.topLeft.x, c.x), std::min(v.topLeft.y, c.y)};
        v.bottomRight = {std::max(v.bottomRight.x, c.x), std::max(v.bottomRight.y, c.y)};
    }
    return v;
}

float distance(Float2 a, Float2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(CameraPathInvariantsTest, ChainKeepsItsInvariantsForEveryEase) {
    RecordingProject project = syntheticRecording();
    CursorTrack cursor(project);
    std::vector<ZoomSegment> timeline = buildTimeline(project, Sensitivity::standard, true);
    std::vector<ZoomSegment> segments = cameraSegments(timeline);
    ASSERT_GE(segments.size(), 6u);
    ASSERT_GE(std::count_if(segments.begin(), segments.end(), [](const ZoomSegment& s) { return s.isManual; }), 2);

    for (bool use3D : {false, true}) {
        for (CameraEase ease : kAllCameraEases) {
            SCOPED_TRACE(::testing::Message() << rawValue(ease) << (use3D ? " 3D" : " flat"));
            Camera3DSettings camera{.enabled = use3D, .fov = 28, .yaw = 12, .pitch = 6, .roll = 0};
            CameraTrack track = buildCameraPath(timeline, cursor, kDuration, camera, ease);
            ASSERT_EQ(track.samples.size(), cameraSampleCount(kDuration));
            bool overshoots = value(ease, 0.6) > 1;

            Viewport previous = viewportOf(track.samples[0]);
            double fastest = 0;
            for (size_t i = 0; i < track.samples.size(); ++i) {
                const CameraPose& p = track.samples[i];
                double t = kStep * static_cast<double>(i);
                ASSERT_TRUE(std::isfinite(p.framing) && std::isfinite(p.target.x) && std::isfinite(p.target.y));
                if (restsAtFullFrame(segments, t)) {
                    ASSERT_NEAR(p.framing, 1, 1e-9) << t;
                    ASSERT_NEAR(p.target.x, 0.5f, 1e-6f) << t;
                }
                if (!overshoots) {
                    ASSERT_GE(p.framing, 1 - 1e-9) << t;
                    ASSERT_TRUE(p.target.x >= 0 && p.target.x <= 1 && p.target.y >= 0 && p.target.y <= 1) << t;
                }
                ASSERT_LE(std::abs(p.yaw), 12 + 1e-9);
                ASSERT_LE(std::abs(p.pitch), 6 + 1e-9);
                Viewport v = viewportOf(p);
                double speed =
                    std::max(distance(v.topLeft, previous.topLeft), distance(v.bottomRight, previous.bottomRight));
                fastest = std::max(fastest, speed);
                previous = v;
            }
            // The effect report's speed criterion (picture widths per frame) holds for the calm curves; the
            // snappy and cinema curves are faster by design. The springy curve overshoots past the full frame at
            // the end of each pull-back, where the held follow centre lets the fill solve pull the camera in.
            if (ease == CameraEase::smooth || ease == CameraEase::linear) {
                EXPECT_LE(fastest, 0.06);
            } else if (!overshoots) {
                EXPECT_LE(fastest, 0.08);
            }

            double previousZoom = 1, largestChange = 0;
            for (double t = 0; t <= kDuration; t += 0.5) {
                double z = track.pose(t).framing;
                largestChange = std::max(largestChange, std::abs(z - previousZoom));
                previousZoom = z;
            }
            EXPECT_LE(largestChange, 1.3);
        }
    }
}

TEST(CameraPathInvariantsTest, MarkedResetsReturnToTheFullFrame) {
    RecordingProject project = syntheticRecording();
    CursorTrack cursor(project);
    std::vector<ZoomSegment> timeline = buildTimeline(project, Sensitivity::standard, true);
    CameraTrack track = buildCameraPath(timeline, cursor, kDuration, Camera3DSettings{}, CameraEase::smooth);
    int resets = 0;
    for (const ZoomSegment& s : cameraSegments(timeline)) {
        if (!s.endsWithExplicitReset) continue;
        ++resets;
        EXPECT_LE(track.pose(std::min(s.end, kDuration)).framing, 1.05) << s.id;
    }
    EXPECT_EQ(resets, 2);
}

}  // namespace
}  // namespace tavix
