#include "render/CameraTiming.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>

namespace tavix {
namespace {

struct TimingCase {
    std::optional<double> firstFrame, cameraFirstFrame, cameraFirstLit;
    double offset, visibleFrom;
};

TEST(CameraTimingTest, ExportPlacesTheCameraFromTheMetadata) {
    const double nan = std::nan("");
    const std::array<TimingCase, 7> cases{{
        {100.0, 100.5, 101.2, 0.5, 1.2},         // lit 1.2 s after the screen's first frame
        {100.0, 100.5, std::nullopt, 0.5, 0.5},  // no lit time: the camera's first frame
        {100.0, 99.5, std::nullopt, -0.5, 0},    // camera started first: visible from 0
        {100.0, 100.5, 99.0, 0.5, 0},            // a lit time before the screen: 0
        {100.0, 100.5, nan, 0.5, 0},             // not a number: 0
        {std::nullopt, 100.5, 101.2, 0, 0},      // no screen time: nothing to align with
        {100.0, std::nullopt, std::nullopt, 0, 0},
    }};
    for (const TimingCase& c : cases) {
        RecordingMeta meta;
        meta.firstFramePTS = c.firstFrame;
        meta.cameraFirstFramePTS = c.cameraFirstFrame;
        meta.cameraFirstLitPTS = c.cameraFirstLit;
        EXPECT_NEAR(exportCameraOffset(meta), c.offset, 1e-9);
        EXPECT_NEAR(exportCameraVisibleFrom(meta), c.visibleFrom, 1e-9);
    }
}

}  // namespace
}  // namespace tavix
