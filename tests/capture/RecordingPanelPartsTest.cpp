// The recording panel's pure parts: the elapsed-time text and the notice, where the panels stand and the
// desktop still the recording paints beneath them.
#include "platform/x11/DesktopOnlyStill.h"
#include "capture/PanelPlacement.h"
#include "capture/RecordingPanelModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tavix {
namespace {

TEST(RecordingPanelTextTest, ElapsedSecondsReadAsMinutesAndSeconds) {
    const std::pair<double, const char*> cases[] = {
        {0, "00:00"}, {59.9, "00:59"}, {60, "01:00"}, {3725, "62:05"}, {-3, "00:00"}, {6000.5, "100:00"},
    };
    // Seconds are truncated and negatives read as zero. Minutes never roll over into hours: 3725 s
    // is 62 min 5 s, and 6000.5 s gives three-digit minutes.
    for (const auto& [seconds, text] : cases) EXPECT_EQ(RecordingPanelModel::elapsedText(seconds), text) << seconds;
}

// The package's trouble comes before ended side streams: its disk or folder decides whether anything is kept.
TEST(RecordingPanelTextTest, ThePackagesTroubleAndSideStreamsThatEndedAreNamedWhereThereIsRoom) {
    const EndedSideStream sound{kSystemAudioStream, "断开了"}, microphone{kMicrophoneStream, "断开了"};
    // 300 << 10 is 307200 bytes.
    const PackageTrouble full = PackageTrouble::roomRunningOut(300 << 10), moved = PackageTrouble::moved("/elsewhere"),
                         gone = PackageTrouble::gone();
    struct Case {
        std::optional<PackageTrouble> trouble;
        std::vector<EndedSideStream> ended;
        // Chooses the short wording used beside the chips; false asks for the longer wording.
        bool besideChips;
        const char* text;
    };
    // Package trouble alone decides the text, even when streams have also ended. Ended streams are
    // named in the order given, and with neither there is no text.
    const Case cases[] = {
        {{}, {}, false, ""},
        {{}, {}, true, ""},
        {{}, {sound}, false, "⚠ 系统声音已中断"},
        {{}, {sound, microphone}, false, "⚠ 系统声音、麦克风已中断"},
        {{}, {sound}, true, "⚠ 素材中断"},
        {full, {}, true, "⚠ 磁盘将满"},
        {full, {microphone}, false, "⚠ 磁盘将满，录制已停止"},
        {moved, {}, true, "⚠ 包已移走"},
        {moved, {sound}, false, "⚠ 录制包已移走，录制继续"},
        {gone, {}, true, "⚠ 包已删除"},
        {gone, {}, false, "⚠ 录制包已删除，无法保存"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordingPanelModel::noticeText(c.trouble, c.ended, c.besideChips), c.text) << c.text;
}

TEST(PackageTroubleTest, ThePageIsToldWhatHappenedAndWhereTheRecordingIs) {
    // 3 << 20 is 3145728 bytes, shown as 3.1 MB, so one MB here is a million bytes.
    EXPECT_EQ(PackageTrouble::roomRunningOut(3 << 20).text,
              "磁盘空间不足：录制库所在的磁盘只剩 3.1 MB，录制已自动停止");
    EXPECT_EQ(PackageTrouble::moved("/home/u/其它/20260101-120000.recording").text,
              "录制包在录制途中被移到了 /home/u/其它/20260101-120000.recording，录制照常进行，结束后保存在那里");
    EXPECT_EQ(PackageTrouble::finishedAfterMove("/home/u/其它/20260101-120000.recording").text,
              "录制包在录制途中被移到了 /home/u/其它/20260101-120000.recording，这段录制已保存在那里");
    // Without a path, the text leaves the place out.
    EXPECT_EQ(PackageTrouble::finishedAfterMove({}).text, "录制包在录制途中被移走了，这段录制已保存在它现在的位置");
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
    // The 1000-high area starts at 32, so its bottom edge lies at 1032.
    const Rect workArea{0, 32, 3200, 1000};  // a top bar of 32 pixels, a bottom dock ending at 1032
    // Trace at scale 1, where the panel is 340 x 48 and the camera 156 x 156. Bottom centre: x =
    // (1920 - 340) / 2 = 790, y = 1080 - 48 - 28 = 1004. Above the dock: 1032 - 48 - 28 = 956.
    // Demo: 40 in from the top left (32 + 40 = 72). Camera: 32 in, at y 1032 - 156 - 32 = 844. At
    // scale 2, sizes and margins both double: 1080 - 96 - 56 = 928.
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
        // The overlap of the monitor and the work area; with no work area, or one that misses the
        // monitor, the monitor itself is used.
        const Rect area = PanelPlacement::usableArea(c.monitor, c.workArea);
        EXPECT_EQ(PanelPlacement::frame(c.spot, area, c.scale), c.expected);
    }
}

// A still 8 x 4 pixels; the desktop is given by a function of the place, the windows are white.
TEST(DesktopOnlyStillTest, WindowsGiveWayToTheNearestDesktopPixels) {
    constexpr QRgb kWindow = 0xffffffff;
    const auto plain = [](int, int) { return QRgb(0xff2a7f7a); };
    const auto columns = [](int x, int) { return qRgb(10 * x, 0, 0); };  // a left-to-right gradient
    const auto rows = [](int, int y) { return qRgb(0, 10 * y, 0); };
    struct Case {
        const char* name;
        std::function<QRgb(int, int)> desktop;
        std::vector<QRect> windows;
        // Every pixel afterwards: from the desktop at another place (x, y) of the same still.
        std::function<QPoint(int, int)> from;
    };
    const auto same = [](int x, int y) { return QPoint(x, y); };
    // Each covered pixel takes the nearest free pixel in its row. A row covered from end to end
    // takes the nearest free row instead.
    const Case cases[] = {
        {"a window in the middle of a plain desktop", plain, {{2, 1, 3, 2}}, same},
        {"each half of a run takes its nearer end",
         columns,
         {{2, 1, 4, 2}},
         [](int x, int y) { return (y == 1 || y == 2) && x >= 2 && x <= 5 ? QPoint(x < 4 ? 1 : 6, y) : QPoint(x, y); }},
        {"at the left edge, the right end",
         columns,
         {{-3, 0, 5, 4}},
         [](int x, int y) { return QPoint(std::max(x, 2), y); }},
        {"rows covered from end to end take the nearest free row",
         rows,
         {{0, 1, 8, 2}},
         [](int x, int y) {
             // Row 1 is nearer row 0 and row 2 nearer row 3, since rows 1 and 2 are both covered.
             return QPoint(x, y == 1 ? 0 : y == 2 ? 3 : y);
         }},
        {"two windows side by side are one run",
         columns,
         {{1, 0, 2, 4}, {3, 0, 2, 4}},
         [](int x, int y) { return QPoint(x >= 1 && x <= 4 ? (x < 3 ? 0 : 5) : x, y); }},
        {"no window on the still", columns, {{20, 20, 4, 4}}, same},
    };
    for (const Case& c : cases) {
        QImage still(8, 4, QImage::Format_RGB32);
        QImage desktop(8, 4, QImage::Format_RGB32);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                desktop.setPixel(x, y, c.desktop(x, y));
                const bool inWindow = std::any_of(c.windows.begin(), c.windows.end(),
                                                  [&](const QRect& window) { return window.contains(x, y); });
                // The still shows white over windows and the desktop elsewhere; desktop is the
                // reference for the expected pixels.
                still.setPixel(x, y, inWindow ? kWindow : c.desktop(x, y));
            }
        x11::keepDesktopOnly(still, c.windows);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(still.pixel(x, y), desktop.pixel(c.from(x, y))) << c.name << " at " << x << "," << y;
    }

    QImage covered(8, 4, QImage::Format_RGB32);
    covered.fill(kWindow);
    x11::keepDesktopOnly(covered, {{0, 0, 8, 4}});
    // With no desktop pixel in any row or column, the pixels are filled with opaque black.
    EXPECT_EQ(covered.pixel(3, 2), 0xff000000u) << "no desktop pixel at all: black, not the window";
}

}  // namespace
}  // namespace tavix
