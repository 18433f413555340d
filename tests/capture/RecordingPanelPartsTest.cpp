// The recording panel's pure parts: the elapsed-time text and where the panels stand.
#include "capture/PanelPlacement.h"
#include "capture/RecordingPanelModel.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

TEST(RecordingPanelTextTest, ElapsedSecondsReadAsMinutesAndSeconds) {
    const std::pair<double, const char*> cases[] = {
        {0, "00:00"}, {59.9, "00:59"}, {60, "01:00"}, {3725, "62:05"}, {-3, "00:00"}, {6000.5, "100:00"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(RecordingPanelModel::elapsedText(seconds), text) << seconds;
}

struct PlacementCase {
    const char* name;
    PanelSpot spot;
    Rect monitor;
    std::optional<Rect> workArea;
    double scale;
    Rect expected;
};

TEST(PanelPlacementTest, PanelsStandInTheWorkAreaOfThePrimaryMonitor) {
    const Rect monitor{0, 0, 1920, 1080};
    const Rect shifted{1920, 100, 1280, 720};
    const Rect workArea{0, 32, 3200, 1000};  // a top bar of 32 pixels, a bottom dock ending at 1032
    const PlacementCase cases[] = {
        {"bottom centre", PanelSpot::bottomCentre, monitor, std::nullopt, 1, {790, 1004, 340, 48}},
        {"bottom centre above the dock", PanelSpot::bottomCentre, monitor, workArea, 1, {790, 956, 340, 48}},
        {"demo top left below the bar", PanelSpot::demoTopLeft, monitor, workArea, 1, {40, 72, 340, 48}},
        {"camera bottom left", PanelSpot::cameraBottomLeft, monitor, workArea, 1, {32, 844, 156, 156}},
        {"a monitor right of the root origin", PanelSpot::bottomCentre, shifted, std::nullopt, 1, {2390, 744, 340, 48}},
        {"a work area missing the monitor",
         PanelSpot::demoTopLeft,
         shifted,
         Rect{0, 0, 100, 100},
         1,
         {1960, 140, 340, 48}},
        {"scale 2", PanelSpot::bottomCentre, monitor, std::nullopt, 2, {620, 928, 680, 96}},
        {"camera at scale 2", PanelSpot::cameraBottomLeft, monitor, std::nullopt, 2, {64, 704, 312, 312}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect area = PanelPlacement::usableArea(c.monitor, c.workArea);
        EXPECT_EQ(PanelPlacement::frame(c.spot, area, c.scale), c.expected);
    }
}

}  // namespace
}  // namespace tavix
