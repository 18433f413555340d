/*
 * Checks CursorTrack, which turns a recording's pointer events into time-ordered position samples
 * and click times and answers where the cursor is at any time. rawPosition interpolates linearly
 * between samples. effectiveSmoothing fades a requested smoothing towards zero within anchorWindow
 * (0.08 s) of a click. position blends the raw point towards a Gaussian-weighted mean of nearby
 * samples by that amount. A brute-force scan reproduces position so that randomised tracks pin the
 * fast lookup to it exactly.
 */
#include "model/effects/CursorTrack.h"

#include "model/support/ProjectInMemory.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

namespace tavix {
namespace {

using testing::click;
using testing::move;
using testing::pointerEvent;
using testing::projectOf;
using Kind = RecordedEvent::Kind;

void expectPoint(Float2 actual, float x, float y, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
}

// Kinds that carry no cursor movement, and a move without y, yield no sample; the click, up, move
// and scroll do, and only the click adds a click time.
TEST(CursorTrackTest, OnlyPointerEventsWithBothCoordinatesBecomeSamples) {
    std::vector<RecordedEvent> events;
    for (Kind kind : {Kind::key, Kind::appChange, Kind::gap, Kind::zoomIn, Kind::zoomOut})
        events.push_back(pointerEvent(kind, 0.5, 0.9, 0.9));
    RecordedEvent noY = move(0.6, 0.9, 0);
    noY.y.reset();
    events.push_back(noY);
    events.push_back(move(2.0, 0.4, 0.6));
    events.push_back(click(1.0, 0.2, 0.2));
    events.push_back(pointerEvent(Kind::up, 1.5, 0.3, 0.3));
    events.push_back(pointerEvent(Kind::scroll, 3.0, 0.5, 0.5));

    CursorTrack track(projectOf(events));
    ASSERT_EQ(track.samples().size(), 4u);
    // The click at 1.0 comes first although the move at 2.0 was added before it: samples are in
    // time order.
    EXPECT_EQ(track.samples()[0], (CursorTrack::Sample{1.0, {0.2f, 0.2f}}));
    EXPECT_EQ(track.samples()[3].t, 3.0);
    EXPECT_EQ(track.clickTimes(), std::vector<double>{1.0});
    EXPECT_EQ(track.anchorWindow(), 0.08);
}

TEST(CursorTrackTest, EmptyAndSingleSampleTracksAreConstant) {
    // With no samples the track answers the centre (0.5, 0.5); with one sample it answers that
    // sample, whatever the time, smoothing or window.
    CursorTrack empty(projectOf({pointerEvent(Kind::key, 1, 0.1, 0.1)}));
    CursorTrack single(projectOf({move(1.0, 0.3, 0.7)}));
    for (double t : {-1.0, 0.0, 1.0, 5.0}) {
        EXPECT_EQ(empty.position(t, 0.7, 0.12), (Float2{0.5f, 0.5f}));
        EXPECT_EQ(single.position(t, 0.7, 0.12), (Float2{0.3f, 0.7f}));
    }
}

TEST(CursorTrackTest, RawPositionInterpolatesAndHoldsTheEnds) {
    CursorTrack track(projectOf({move(1.0, 0.2, 0.2), move(2.0, 0.4, 0.6), move(2.0, 0.8, 0.8), move(3.0, 0.0, 1.0)}));
    struct Case {
        double t;
        float x, y;
    };
    // From 2.0 on, the second sample at 2.0, (0.8, 0.8), starts the next span: 2.5 lies halfway to
    // (0, 1) at 3.0, giving (0.4, 0.9).
    const std::array<Case, 6> cases{{
        {0.0, 0.2f, 0.2f},  // before the first sample
        {1.5, 0.3f, 0.4f},
        {1.75, 0.35f, 0.5f},
        {2.0, 0.4f, 0.6f},  // lower bound lands on the first of the equal times
        {2.5, 0.4f, 0.9f},  // from the later of the two equal times on
        {9.0, 0.0f, 1.0f},  // after the last sample
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        expectPoint(track.rawPosition(c.t), c.x, c.y);
    }
}

TEST(CursorTrackTest, SamplesCloserThanANanosecondGiveTheLaterPosition) {
    // Two samples 1e-10 s apart are treated as one instant: halfway between them gives the later
    // point, not the blend (0.4, 0.4).
    CursorTrack twins(projectOf({move(1.0, 0.1, 0.1), move(1.0 + 1e-10, 0.7, 0.7), move(3.0, 0.9, 0.9)}));
    expectPoint(twins.rawPosition(1.0 + 0.5e-10), 0.7f, 0.7f);
}

TEST(CursorTrackTest, SmoothingFadesOutNearClicks) {
    CursorTrack track(projectOf({click(5.0, 0.5, 0.5), move(4.0, 0.1, 0.1), move(6.0, 0.9, 0.9)}));
    struct Case {
        double t;
        double expected;
    };
    // Smoothing scales with the distance to the nearest click over 0.08 s, up to the full amount:
    // 0.04 s away gives 0.7 × 0.5 = 0.35, 0.02 s gives 0.175, and 0.08 s or more gives the full
    // 0.7.
    const std::array<Case, 6> cases{{{5.0, 0.0}, {5.04, 0.35}, {4.96, 0.35}, {5.02, 0.175}, {5.08, 0.7}, {3.0, 0.7}}};
    for (const Case& c : cases) EXPECT_NEAR(track.effectiveSmoothing(c.t, 0.7), c.expected, 1e-9) << c.t;

    CursorTrack noClicks(projectOf({move(4.0, 0.1, 0.1), move(6.0, 0.9, 0.9)}));
    EXPECT_EQ(noClicks.effectiveSmoothing(5.0, 0.7), 0.7);
}

TEST(CursorTrackTest, NoSmoothingReturnsTheRawPosition) {
    std::vector<RecordedEvent> events;
    for (int i = 0; i < 200; ++i) events.push_back(move(i / 120.0, (i % 7) / 7.0, (i % 5) / 5.0));
    events.push_back(click(1.0, 0.5, 0.5));
    CursorTrack track(projectOf(events));
    // Zero smoothing, or a time exactly on a click where the effective smoothing is zero, must
    // give the raw point bit for bit.
    EXPECT_EQ(track.position(0.5, 0, 0.12), track.rawPosition(0.5));
    EXPECT_EQ(track.position(1.0, 0.7, 0.12), track.rawPosition(1.0));  // exactly on a click
    EXPECT_NE(track.position(0.5, 0.7, 0.12), track.rawPosition(0.5));
}

TEST(CursorTrackTest, SmoothingBlendsTowardsTheKernelMean) {
    // A jump from 0.2 to 0.8 at 1.0 s, sampled at 120 Hz: the smoothed path eases into the jump.
    std::vector<RecordedEvent> events;
    for (int i = 0; i <= 240; ++i) {
        double x = i < 120 ? 0.2 : 0.8;
        events.push_back(move(i / 120.0, x, 0.5));
    }
    CursorTrack track(projectOf(events));
    Float2 raw = track.rawPosition(0.99);
    // Sigma is 0.14 × 0.75 × 0.25 = 0.02625 s and the kernel reaches 2.5 sigma, from 0.924 to
    // 1.056 s, so the samples from 1.0 s on pull x up from 0.2.
    Float2 smooth = track.position(0.99, 0.75, 0.14);
    EXPECT_NEAR(raw.x, 0.2f, 1e-6f);
    EXPECT_GT(smooth.x, 0.25f);  // a third of the kernel already sees the jump
    EXPECT_LT(smooth.x, 0.5f);
    EXPECT_NEAR(track.position(0.5, 0.75, 0.14).x, 0.2f, 1e-6f);                             // flat part unchanged
    EXPECT_NEAR(track.position(-3.0, 0.75, 0.14).x, 0.2f, 1e-6f);                            // before the first sample
    // Window 0.001 gives sigma 0.0001875 and window 0 gives 0; both are raised to the 0.004 floor,
    // so the two results are the same float.
    EXPECT_NEAR(track.position(0.99, 0.75, 0.001).x, track.position(0.99, 0.75, 0.0).x, 0);  // sigma floor 0.004
}

// The lookup as a plain scan over every sample and every click, to pin the binary searches to it.
Float2 scannedPosition(const CursorTrack& track, double t, double smoothing, double window) {
    const auto& samples = track.samples();
    double best = INFINITY;
    // The early break assumes clickTimes ascend: once a click lies past t + 0.08, no later click
    // can be nearer.
    for (double c : track.clickTimes()) {
        best = std::min(best, std::abs(c - t));
        if (c > t + 0.08) break;
    }
    double s = track.clickTimes().empty() || best >= 0.08 ? smoothing : smoothing * (best / 0.08);
    Float2 raw = track.rawPosition(t);
    if (s <= 0.001) return raw;
    double sigma = std::max(window * s * 0.25, 0.004);
    // Sums are kept in float and taken in sample order, so the results can be compared with the
    // lookup for exact equality.
    float sx = 0, sy = 0, total = 0;
    bool any = false;
    for (const auto& sample : samples) {
        if (sample.t < t - 2.5 * sigma) continue;
        if (sample.t > t + 2.5 * sigma) break;
        any = true;
        double dt = sample.t - t;
        auto w = static_cast<float>(std::exp(-0.5 * dt * dt / (sigma * sigma)));
        sx += sample.p.x * w;
        sy += sample.p.y * w;
        total += w;
    }
    // With no samples inside ±2.5 sigma, such as before the track or inside a gap, or with weights
    // summing to almost nothing, the raw point is the answer.
    if (!any || total <= 0.0001) return raw;
    auto fs = static_cast<float>(s);
    return {raw.x + (sx / total - raw.x) * fs, raw.y + (sy / total - raw.y) * fs};
}

TEST(CursorTrackTest, LookupMatchesAFullScan) {
    // A fixed seed makes the track and the query times repeatable: mostly 120 Hz steps with 10% of
    // 0.5 s gaps, and 2% of events are clicks.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<RecordedEvent> events;
    double t = 0;
    for (int i = 0; i < 3000; ++i) {
        t += unit(rng) < 0.1 ? 0.5 : 1.0 / 120;
        events.push_back(unit(rng) < 0.02 ? click(t, unit(rng), unit(rng)) : move(t, unit(rng), unit(rng)));
    }
    CursorTrack track(projectOf(events));
    for (int i = 0; i < 4000; ++i) {
        // Queries run from 1 s before time zero to 1 s past the last event.
        double at = unit(rng) * (t + 2) - 1;
        for (auto [smoothing, window] : {std::pair{0.7, 0.12}, std::pair{0.75, 0.14}, std::pair{1.0, 0.5}}) {
            Float2 expected = scannedPosition(track, at, smoothing, window);
            // The check is exact, not a tolerance: the lookup must weigh the same samples in the
            // same order as the scan, and the first mismatch stops the test.
            ASSERT_EQ(track.position(at, smoothing, window), expected) << at;
        }
    }
}

}  // namespace
}  // namespace tavix
