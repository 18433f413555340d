/*
 * Tests three export helpers. ExportProgressTicker lets through only the first progress report of
 * each new ten-percent step. applyExportOverrides reads command-line options into RendererSettings
 * and returns whether only marks are used. exportOutputPath turns a typed path into an absolute
 * one. Each override case gives arguments and a lambda that edits default settings into the
 * expected ones, and the whole settings struct is compared.
 */
#include "cli/ExportOutputPath.h"
#include "cli/ExportOverrides.h"
#include "cli/ExportProgressTicker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace tavix::cli {
namespace {

TEST(ExportProgressTickerTest, PrintsTheFirstReportOfEachNewStepOfTen) {
    struct TickCase {
        std::vector<double> reports;
        std::vector<int> printed;
    };
    // In the first case, 0.05 stays in the zero step and prints nothing, while 27, 31 and 62 each
    // open a new step. In the last case, negative values, NaN and values above 1 print nothing and
    // do not block the later 50.
    const std::vector<TickCase> cases{
        {{0.05, 0.27, 0.31, 0.62, 1}, {27, 31, 62, 100}},  // 31 opens the step of 30
        {{0, 0.0999, 0.1, 0.15, 0.2}, {10, 20}},
        {{0.96, 0.99, 1, 1}, {96, 100}},
        {{-0.5, std::nan(""), 1.5, 0.5}, {50}},
    };
    // A new ticker for each case, because a ticker remembers the last step it printed.
    for (const auto& c : cases) {
        ExportProgressTicker ticker;
        std::vector<int> printed;
        for (double report : c.reports)
            if (auto percent = ticker.report(report)) printed.push_back(*percent);
        EXPECT_EQ(printed, c.printed);
    }
}

// One override case: a label for failure messages, the command line, the edit that turns defaults
// into the expected settings, and the expected return value.
struct OverrideCase {
    const char* what;
    Arguments args;
    std::function<void(RendererSettings&)> expect;  // applied to the defaults: the expected settings
    bool marksOnly = false;
};

TEST(ExportOverridesTest, EachOptionChangesItsSettingAndBadValuesChangeNothing) {
    const std::vector<OverrideCase> cases{
        {"nothing", {"tavix", "--export", "o.mp4"}, [](RendererSettings&) {}},
        {"frame preset",
         {"tavix", "--frame"},
         [](RendererSettings& s) {
             // The frame preset turns the frame on with a gradient background and a corner radius
             // of 0.018.
             s.frameStyle.enabled = true;
             s.frameStyle.background = FrameStyle::Background::gradient;
             s.frameStyle.cornerRadius = 0.018;
         }},
        {"known ease", {"tavix", "--ease", "干脆"}, [](RendererSettings& s) { s.transitionEase = CameraEase::snappy; }},
        {"unknown ease", {"tavix", "--ease", "snappy"}, [](RendererSettings&) {}},
        {"angles need --3d", {"tavix", "--fov", "40"}, [](RendererSettings&) {}},
        {"3d with defaults", {"tavix", "--3d"}, [](RendererSettings& s) { s.camera3D.enabled = true; }},
        {"3d with angles",
         {"tavix", "--3d", "--fov", "40", "--yaw", "-8", "--pitch", "inf", "--roll", "2"},
         [](RendererSettings& s) {
             // The expected pitch of 6 can only match if 6 is the default pitch, because the inf
             // value is not applied.
             s.camera3D = {true, 40, -8, 6, 2};  // inf is no angle
         }},
        {"volumes",
         {"tavix", "--sys-vol", "0.5", "--mic-vol", "2"},
         [](RendererSettings& s) {
             s.systemVolume = 0.5;
             s.micVolume = 2;
         }},
        {"volume without a number", {"tavix", "--sys-vol", "loud"}, [](RendererSettings&) {}},
        // NaN is no value at all: the default stays (a clamp would have made it the loudest gain).
        {"nan volumes and shadow",
         {"tavix", "--sys-vol", "nan", "--mic-vol", "-NAN", "--pip-shadow", "nan"},
         [](RendererSettings&) {}},
        // Numbers beyond a setting's range are held to it: the loudest gain, silence, the camera's angles.
        {"volumes beyond the gains",
         {"tavix", "--sys-vol", "inf", "--mic-vol", "-3"},
         [](RendererSettings& s) {
             s.systemVolume = 2;
             s.micVolume = 0;
         }},
        {"angles beyond the camera's",
         {"tavix", "--3d", "--fov", "1", "--yaw", "-1e308", "--pitch", "1e308", "--roll", "99"},
         [](RendererSettings& s) {
             // Each angle is held to one end of its range: fov 1 rises to 12, yaw -1e308 to -45,
             // pitch 1e308 to 35, and roll 99 falls to 15.
             s.camera3D = {true, 12, -45, 35, 15};
         }},
        {"shadow beyond its range", {"tavix", "--pip-shadow", "7"}, [](RendererSettings& s) { s.pip.shadow = 1; }},
        {"cursor style",
         {"tavix", "--cursor", "光点"},
         [](RendererSettings& s) { s.cursorSettings.style = CursorStyle::dot; }},
        {"unknown cursor", {"tavix", "--cursor", "dot"}, [](RendererSettings&) {}},
        {"ring ripple",
         {"tavix", "--ripple", "ring"},
         [](RendererSettings& s) {
             s.rippleSettings.style = RippleStyle::ring;
             s.rippleSettings.duration = 0.4;
         }},
        {"dot ripple",
         {"tavix", "--ripple", "dot"},
         [](RendererSettings& s) {
             s.rippleSettings.style = RippleStyle::dot;
             s.rippleSettings.duration = 0.2;
         }},
        {"other ripple text with --no-ripple",
         {"tavix", "--ripple", "wave", "--no-ripple"},
         [](RendererSettings& s) {
             s.rippleSettings.style = RippleStyle::ripple;
             s.rippleSettings.duration = 0.25;
             s.rippleSettings.enabled = false;
         }},
        {"pip shadow", {"tavix", "--pip-shadow", "0.3"}, [](RendererSettings& s) { s.pip.shadow = 0.3; }},
        {"marks only", {"tavix", "--no-auto"}, [](RendererSettings&) {}, true},
    };
    for (const auto& c : cases) {
        // Both structs start from defaults, so the lambda's edits are the whole expected
        // difference.
        RendererSettings settings;
        RendererSettings expected;
        c.expect(expected);
        // The return value says whether only marks are used, which is true only for --no-auto.
        EXPECT_EQ(applyExportOverrides(c.args, settings), c.marksOnly) << c.what;
        EXPECT_TRUE(settings == expected) << c.what;
    }
}

// A tilde is expanded only as the whole path or before a slash. Without HOME there is nothing to
// compare against, so the test stops.
TEST(ExportOutputPathTest, TildeIsTheHomeFolderAndRelativePathsStartInTheWorkingDirectory) {
    const char* home = std::getenv("HOME");
    ASSERT_TRUE(home);
    EXPECT_EQ(exportOutputPath("~/clips/a.mp4"), std::filesystem::path(home) / "clips/a.mp4");
    EXPECT_EQ(exportOutputPath("~"), std::filesystem::path(home));
    EXPECT_EQ(exportOutputPath("/abs/b.mov"), std::filesystem::path("/abs/b.mov"));
    EXPECT_EQ(exportOutputPath("rel/c.mp4"), std::filesystem::current_path() / "rel/c.mp4");
    // A tilde followed by a name is not read as another user's home: the path stays relative to
    // the working directory.
    EXPECT_EQ(exportOutputPath("~no-such-user-xyz/d.mp4"), std::filesystem::current_path() / "~no-such-user-xyz/d.mp4");
}

}  // namespace
}  // namespace tavix::cli
