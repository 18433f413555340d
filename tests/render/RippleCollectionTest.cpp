// Which clicks get a ripple in a frame, and what each ripple's record holds.
#include "render/RipplePass.h"
#include "render/support/PassFixtures.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

using Kind = RecordedEvent::Kind;

// Passes an identity-like view, an empty content rect and a 16:9 aspect so that each test changes
// only the settings, the clicks and the time.
RippleBatch collect(const RecordingProject& project, const RippleSettings& settings, double t) {
    return collectRipples(project.clicks, settings, testing::flatView(), ContentRect{}, 1, t, 16.0 / 9.0);
}

// Thirty clicks 1 ms apart from t = 1 are all still live at t = 1.05. The batch stops at
// kMaxRipples, and the centres i/30 show that the earliest clicks are the ones kept, in click
// order.
TEST(RippleCollectionTest, ThirtyClicksInTheWindowGiveTheFirstTwentyFour) {
    RecordingProject project;
    for (int i = 0; i < 30; ++i) testing::addPointerEvent(project, Kind::click, 1 + i * 0.001, i / 30.0, 0.5);
    const RippleBatch batch = collect(project, {}, 1.05);
    ASSERT_EQ(batch.count, kMaxRipples);
    for (int i = 0; i < batch.count; ++i) EXPECT_NEAR(batch.instances[i].center[0], i / 30.0, 1e-5) << i;
}

TEST(RippleCollectionTest, TheWindowIsTheDurationButAtLeastFifteenHundredths) {
    RecordingProject project;
    testing::addPointerEvent(project, Kind::click, 1.0, 0.5, 0.5);
    RippleSettings settings;
    struct WindowCase {
        double duration, t;
        int count;
        double progress;
    };
    // The click is at t = 1. With duration 0.25, progress at 1.125 is (1.125 − 1) / 0.25 = 0.5; at
    // 1.25 the ripple is at its end, and at 1.26 it is gone. A duration of 0.1 is raised to 0.15,
    // so the click still shows at 1.15 with progress 1 and is gone by 1.16.
    for (auto [duration, t, count, progress] : std::array<WindowCase, 7>{{{0.25, 0.999, 0, 0},
                                                                          {0.25, 1.0, 1, 0},
                                                                          {0.25, 1.125, 1, 0.5},
                                                                          {0.25, 1.25, 1, 1},
                                                                          {0.25, 1.26, 0, 0},
                                                                          {0.1, 1.15, 1, 1},
                                                                          {0.1, 1.16, 0, 0}}}) {
        // One settings object serves every case, and only its duration changes between them.
        settings.duration = duration;
        const RippleBatch batch = collect(project, settings, t);
        ASSERT_EQ(batch.count, count) << duration << " " << t;
        if (count) {
            EXPECT_NEAR(batch.instances[0].progress, progress, 1e-5) << duration << " " << t;
        }
    }
}

// Each of these clicks lacks just one coordinate, and neither gets a ripple.
TEST(RippleCollectionTest, AClickWithoutBothCoordinatesGetsNoRipple) {
    RecordingProject project;
    testing::addPointerEvent(project, Kind::click, 1.0, std::nullopt, 0.5);
    testing::addPointerEvent(project, Kind::click, 1.0, 0.5, std::nullopt);
    EXPECT_EQ(collect(project, {}, 1.1).count, 0);
}

TEST(RippleCollectionTest, ARecordCarriesTheSettingsAndThePlacement) {
    RecordingProject project;
    testing::addPointerEvent(project, Kind::click, 2.0, 0.25, 0.75);
    RippleSettings settings;
    settings.style = RippleStyle::dot;
    settings.stroke = false;
    settings.color = {0.1f, 0.2f, 0.3f, 1.0f};
    settings.opacity = 0.5;
    settings.size = 0.05;
    const ContentRect rect{{0.1f, 0.2f}, {0.8f, 0.6f}};
    // The time 2.1 is 0.1 s after the click, well inside the default window.
    const RippleBatch batch = collectRipples(project.clicks, settings, testing::flatView(), rect, 2, 2.1, 2.0);
    ASSERT_EQ(batch.count, 1);
    const RippleInstance& r = batch.instances[0];
    EXPECT_FLOAT_EQ(r.center[0], 0.25f);
    EXPECT_FLOAT_EQ(r.center[1], 0.75f);
    EXPECT_FLOAT_EQ(r.color[0], 0.1f);
    EXPECT_FLOAT_EQ(r.color[2], 0.3f);
    EXPECT_FLOAT_EQ(r.color[3], 0.5f);  // the opacity, not the colour's alpha
    // 0.05 × 0.6 × 2 = 0.06: the size is scaled by the content rect's height and by 2.
    EXPECT_FLOAT_EQ(r.maxRadius, 0.05f * 0.6f * 2);
    // The dot style is recorded as 2, and a stroke set to false is recorded as 0.
    EXPECT_FLOAT_EQ(r.style, 2);
    EXPECT_FLOAT_EQ(r.stroke, 0);
    EXPECT_FLOAT_EQ(r.aspect[0], 1);
    EXPECT_FLOAT_EQ(r.aspect[1], 2);
    EXPECT_FLOAT_EQ(r.pad[0] + r.pad[1], 0);
}

TEST(RippleCollectionTest, AClickBehindTheCameraIsSkipped) {
    RecordingProject project;
    testing::addPointerEvent(project, Kind::click, 1.0, 0.5, 0.5);
    Matrix4f behind = testing::flatView();
    // Negating the last diagonal entry puts the click behind the camera, so it gets no ripple.
    behind.m[3][3] = -1;
    EXPECT_EQ(collectRipples(project.clicks, {}, behind, ContentRect{}, 1, 1.1, 1).count, 0);
}

}  // namespace
}  // namespace tavix
