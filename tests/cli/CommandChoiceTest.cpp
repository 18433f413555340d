/*
 * Checks how chooseCommand turns a command line into at most one CommandChoice, and how
 * doubleOption and finiteDoubleOption read numeric values. A command is picked by a fixed table
 * order, not by argument order. Presence options beat value options, and the first occurrence of
 * an option gives its value. Numbers that are missing or unusable fall back to per-command
 * defaults. nullopt means no command was chosen.
 */
#include "cli/CommandChoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace tavix::cli {
namespace {

// `what` is left empty for cases that continue the group named above them.
struct ChoiceCase {
    const char* what;
    std::vector<std::string> args;  // without the executable path
    std::optional<CommandChoice> expected;
};

// The three builders fill the expected choice through CommandChoice::make, using empty text, 0
// seconds and no region unless they are given.
CommandChoice withText(Command command, std::string text, double seconds = 0) {
    return CommandChoice::make(command, std::move(text), seconds);
}
CommandChoice only(Command command) { return withText(command, {}); }
CommandChoice withSeconds(Command command, double seconds, std::optional<Rect> region = std::nullopt) {
    return CommandChoice::make(command, {}, seconds, region);
}

TEST(CommandChoiceTest, DispatchTableFollowsOrderFirstOccurrenceAndValueRules) {
    const Rect vga{0, 0, 640, 480};
    // Defaults seen in these cases are 6 s for the static tail and window resize and 12 s for hot
    // keys. Region pieces that are empty or not numbers are dropped, so "0,a,0,640,480" still
    // gives 0,0,640,480, while three numbers give no region. When the static tail is followed by
    // "--region", that word is read as its seconds text and falls back to 6, yet the region is
    // still read. "0x1p3" parses as 8.
    const std::vector<ChoiceCase> cases{
        {"no argument starts the window", {}, std::nullopt},
        {"unknown or misspelt option starts the window", {"--test-pairings", "--Dump-effects"}, std::nullopt},
        {"window flags are not commands", {"--edit", "--open", "x", "--seek", "3"}, std::nullopt},
        {"each presence option", {"--test-pairing"}, only(Command::testPairing)},
        {"", {"--test-edit-roundtrip"}, only(Command::testEditRoundtrip)},
        {"", {"--test-decode-resilience"}, only(Command::testDecodeResilience)},
        {"", {"--test-window-frames"}, only(Command::testWindowFrames)},
        {"", {"--test-export-clone"}, only(Command::testExportClone)},
        {"", {"--diag-camera-sync"}, only(Command::diagCameraSync)},
        {"", {"--test-persist"}, only(Command::testPersist)},
        {"camera invariants precede the permission check",
         {"--camera-check", "--test-camera"},
         only(Command::testCamera)},
        {"table order, not argument order",
         {"--dump-effects", "--test-persist", "--test-pairing"},
         only(Command::testPairing)},
        {"presence options beat value options", {"--export", "out.mp4", "--camera-check"}, only(Command::cameraCheck)},
        {"smoke record takes its scope", {"--smoke-record", "display"}, withText(Command::smokeRecord, "display")},
        {"smoke record as the last argument is passed over", {"--smoke-record"}, std::nullopt},
        {"a value may start with two dashes",
         {"--smoke-record", "--dump-effects"},
         withText(Command::smokeRecord, "--dump-effects")},
        {"first occurrence gives the value",
         {"--smoke-record", "a", "--smoke-record", "b"},
         withText(Command::smokeRecord, "a")},
        {"static tail with seconds and region",
         {"--diag-static-tail", "8", "--region", "0,0,640,480"},
         withSeconds(Command::diagStaticTail, 8, vga)},
        {"a piece that is no number is dropped",
         {"--diag-static-tail", "8", "--region", "0,a,0,640,480"},
         withSeconds(Command::diagStaticTail, 8, vga)},
        {"empty pieces are dropped",
         {"--diag-static-tail", "8", "--region", ",0,,0,640,480,"},
         withSeconds(Command::diagStaticTail, 8, vga)},
        {"three numbers give no region",
         {"--diag-static-tail", "8", "--region", "0,0,640"},
         withSeconds(Command::diagStaticTail, 8)},
        {"--region as the last argument gives no region",
         {"--diag-static-tail", "8", "--region"},
         withSeconds(Command::diagStaticTail, 8)},
        {"--region taken as the seconds text",
         {"--diag-static-tail", "--region", "0,0,640,480"},
         withSeconds(Command::diagStaticTail, 6, vga)},
        {"an infinite region size is refused",
         {"--diag-static-tail", "8", "--region", "0,0,inf,480"},
         withSeconds(Command::diagStaticTail, 8)},
        {"static tail as the last argument is passed over", {"--diag-static-tail"}, std::nullopt},
        {"hot keys as the last argument run 12 s", {"--diag-hotkeys"}, withSeconds(Command::diagHotkeys, 12)},
        {"hot keys with a non-number run 12 s", {"--diag-hotkeys", "1.5s"}, withSeconds(Command::diagHotkeys, 12)},
        {"hot keys with 5", {"--diag-hotkeys", "5"}, withSeconds(Command::diagHotkeys, 5)},
        {"hexadecimal seconds", {"--diag-hotkeys", "0x1p3"}, withSeconds(Command::diagHotkeys, 8)},
        {"a leading blank is no number", {"--diag-hotkeys", " 5"}, withSeconds(Command::diagHotkeys, 12)},
        {"an infinite length takes the default", {"--diag-hotkeys", "inf"}, withSeconds(Command::diagHotkeys, 12)},
        {"nan takes the default", {"--diag-static-tail", "nan"}, withSeconds(Command::diagStaticTail, 6)},
        {"window resize with a name only",
         {"--diag-window-resize", "gedit"},
         withText(Command::diagWindowResize, "gedit", 6)},
        {"window resize with a name and 10",
         {"--diag-window-resize", "gedit", "10"},
         withText(Command::diagWindowResize, "gedit", 10)},
        {"window resize without a name is passed over", {"--diag-window-resize"}, std::nullopt},
        {"export with a path",
         {"--export", "~/out.mp4", "--dump-effects"},
         withText(Command::exportPackage, "~/out.mp4")},
        {"export as the last argument falls through to the report",
         {"--dump-effects", "--export"},
         only(Command::dumpEffects)},
        {"the report alone", {"--dump-effects", "--gate"}, only(Command::dumpEffects)},
    };
    for (const auto& c : cases) {
        // The executable path goes first because arguments[0] is never read as an option.
        Arguments args{"/usr/bin/tavix"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The first argument is appended to the message so that cases with an empty `what` can
        // still be told apart.
        EXPECT_EQ(chooseCommand(args), c.expected) << c.what << " / " << (c.args.empty() ? "" : c.args.front());
    }
}

TEST(CommandChoiceTest, TheExecutablePathIsNeverAnOption) {
    // The only element is the executable path, so no command is found.
    EXPECT_EQ(chooseCommand({"--test-pairing"}), std::nullopt);
}

TEST(CommandArgumentsTest, DoubleOptionKeepsTheNumberRuleWhileTheFiniteFormRefusesInfAndNan) {
    // "--roll" is the last argument and has no value, so it yields nullopt. doubleOption accepts
    // "inf", while finiteDoubleOption refuses it.
    const Arguments args{"tavix", "--fov", "inf", "--yaw", "-2.5", "--pitch", "3e-1", "--roll"};
    EXPECT_TRUE(std::isinf(*doubleOption(args, "--fov")));
    EXPECT_EQ(finiteDoubleOption(args, "--fov"), std::nullopt);
    EXPECT_EQ(doubleOption(args, "--yaw"), -2.5);
    EXPECT_EQ(doubleOption(args, "--pitch"), 0.3);
    EXPECT_EQ(doubleOption(args, "--roll"), std::nullopt);
    EXPECT_EQ(doubleOption(args, "--absent"), std::nullopt);
}

}  // namespace
}  // namespace tavix::cli
