/*
 * Maps each Command to its option text through one table and picks a command from the arguments in
 * table order. The nine options that take no value are tested first, on presence alone. The rest
 * follow in a fixed sequence: some are skipped unless an argument follows them, and missing
 * lengths fall back to per-command constants.
 */
#include "cli/CommandChoice.h"

#include <array>
#include <utility>

namespace tavix::cli {
namespace {

// Table order is dispatch order, and kPresenceOptions counts the leading entries. A value-taking
// option placed among the first nine would be taken without its value.
constexpr std::array<std::pair<Command, std::string_view>, 15> kOptions{{
    {Command::testPairing, "--test-pairing"},
    {Command::testEditRoundtrip, "--test-edit-roundtrip"},
    {Command::testDecodeResilience, "--test-decode-resilience"},
    {Command::testCamera, "--test-camera"},
    {Command::testWindowFrames, "--test-window-frames"},
    {Command::testExportClone, "--test-export-clone"},
    {Command::diagCameraSync, "--diag-camera-sync"},
    {Command::testPersist, "--test-persist"},
    {Command::cameraCheck, "--camera-check"},
    {Command::smokeRecord, "--smoke-record"},
    {Command::diagStaticTail, "--diag-static-tail"},
    {Command::diagHotkeys, "--diag-hotkeys"},
    {Command::diagWindowResize, "--diag-window-resize"},
    {Command::exportPackage, "--export"},
    {Command::dumpEffects, "--dump-effects"},
}};

// The first nine options take no value and are taken when present anywhere.
constexpr size_t kPresenceOptions = 9;

constexpr double kStaticTailDefaultSeconds = 6;
constexpr double kHotkeysDefaultSeconds = 12;
constexpr double kWindowResizeDefaultSeconds = 6;

}  // namespace

CommandChoice CommandChoice::make(Command command, std::string text, double seconds, std::optional<Rect> region) {
    CommandChoice choice;
    choice.command = command;
    choice.text = std::move(text);
    choice.seconds = seconds;
    choice.region = region;
    return choice;
}

// Linear search over the table. Every enumerator has an entry, so the empty view is reached only
// for a value outside them.
std::string_view optionName(Command command) {
    for (auto [c, name] : kOptions)
        if (c == command) return name;
    return {};
}

std::optional<CommandChoice> chooseCommand(const Arguments& args) {
    // Example: "--camera-check --export out.mp4" gives cameraCheck, since presence options are
    // tested before any value-taking option.
    for (size_t i = 0; i < kPresenceOptions; ++i)
        if (hasOption(args, kOptions[i].second)) return CommandChoice::make(kOptions[i].first);

    // From here on an option whose value is required is passed over when nothing follows it.
    const std::string_view smoke = optionName(Command::smokeRecord);
    if (auto scope = optionValue(args, smoke)) return CommandChoice::make(Command::smokeRecord, *scope);

    const std::string_view staticTail = optionName(Command::diagStaticTail);
    // Any following argument lets this command through, even one that is not a number.
    // "--diag-static-tail --region 0,0,100,100" runs for the 6-second default with that region,
    // because finiteDoubleOption rejects "--region".
    if (optionValue(args, staticTail))
        return CommandChoice::make(Command::diagStaticTail, {},
                                   finiteDoubleOption(args, staticTail).value_or(kStaticTailDefaultSeconds),
                                   regionOption(args));

    const std::string_view hotkeys = optionName(Command::diagHotkeys);
    // Presence alone is enough here; a missing or non-finite following argument gives 12 seconds.
    if (hasOption(args, hotkeys))
        return CommandChoice::make(Command::diagHotkeys, {},
                                   finiteDoubleOption(args, hotkeys).value_or(kHotkeysDefaultSeconds));

    const std::string_view resize = optionName(Command::diagWindowResize);
    // The application name is the first argument after the option and the seconds are the second
    // (distance 2). Example: "--diag-window-resize Terminal 3" gives the text "Terminal" and 3
    // seconds.
    if (auto application = optionValue(args, resize))
        return CommandChoice::make(Command::diagWindowResize, *application,
                                   finiteDoubleOption(args, resize, 2).value_or(kWindowResizeDefaultSeconds));

    const std::string_view exportOption = optionName(Command::exportPackage);
    if (auto output = optionValue(args, exportOption)) return CommandChoice::make(Command::exportPackage, *output);

    // Tested last, so any earlier option that is taken wins over it.
    if (hasOption(args, optionName(Command::dumpEffects))) return CommandChoice::make(Command::dumpEffects);
    return std::nullopt;
}

}  // namespace tavix::cli
