// Which command-line command the process arguments ask for, and with which values.
// Thread: any. Pure: reads the argument list only, runs nothing.
#pragma once

#include "cli/CommandArguments.h"

#include <optional>
#include <string>
#include <string_view>

namespace tavix::cli {

// The fifteen command options, in dispatch order: the first one taken wins.
enum class Command {
    testPairing,           // "--test-pairing"
    testEditRoundtrip,     // "--test-edit-roundtrip"
    testDecodeResilience,  // "--test-decode-resilience"
    testCamera,            // "--test-camera"
    testWindowFrames,      // "--test-window-frames"
    testExportClone,       // "--test-export-clone"
    diagCameraSync,        // "--diag-camera-sync"
    testPersist,           // "--test-persist"
    cameraCheck,           // "--camera-check"
    smokeRecord,           // "--smoke-record" <scope>
    diagStaticTail,        // "--diag-static-tail" <seconds> [--region x,y,w,h]
    diagHotkeys,           // "--diag-hotkeys" [seconds]
    diagWindowResize,      // "--diag-window-resize" <application> [seconds]
    exportPackage,         // "--export" <output path>
    dumpEffects,           // "--dump-effects"
};

std::string_view optionName(Command command);

struct CommandChoice {
    Command command = Command::dumpEffects;
    // The scope text of smokeRecord, the application name of diagWindowResize, the output path of
    // exportPackage; empty otherwise.
    std::string text;
    // Length of the three diagnostics that take one (their defaults applied); 0 otherwise.
    double seconds = 0;
    // The region of diagStaticTail, when "--region" gives one.
    std::optional<Rect> region;

    static CommandChoice make(Command command, std::string text = {}, double seconds = 0,
                              std::optional<Rect> region = std::nullopt);

    bool operator==(const CommandChoice&) const = default;
};

// None when no command option is taken: the windowed start goes on. Options that need a
// following argument and have none are passed over as if absent. Diagnostic lengths that are
// missing, not numbers, or not finite take the command's default.
std::optional<CommandChoice> chooseCommand(const Arguments& args);

}  // namespace tavix::cli
