#include "cli/CommandRunner.h"

#include "cli/Commands.h"
#include "cli/ReportOutput.h"

#include <QCoreApplication>

#include <string>

namespace tavix::cli {
namespace {

// A command whose work comes with a later part of the application: say so and fail, so that a
// script relying on it does not take silence for success.
int notAvailableYet(Command command) {
    printLine("✗ 此版本尚未提供 " + std::string(optionName(command)) + " 命令");
    return 1;
}

}  // namespace

int runCommand(const CommandChoice& choice, const Arguments& args) {
    switch (choice.command) {
        case Command::testPairing:
            return testPairing();
        case Command::testDecodeResilience:
            return testDecodeResilience();
        case Command::testWindowFrames:
            return testWindowFrames();
        case Command::testPersist:
            return testPersist();
        case Command::testEditRoundtrip:
            return testEditRoundtrip();
        case Command::testCamera:
            return testCamera();
        case Command::testExportClone:
            return testExportClone();
        case Command::dumpEffects:
            return dumpEffectsCommand(args);
        case Command::exportPackage:
            return runExport(choice.text, args);
        case Command::diagHotkeys:
            return diagHotkeys(choice.seconds, args);
        case Command::cameraCheck:
            return cameraCheck();
        case Command::diagCameraSync:
            return diagCameraSync(args);
        // Not wired yet: they arrive with the capture work.
        case Command::smokeRecord:
        case Command::diagStaticTail:
        case Command::diagWindowResize:
            return notAvailableYet(choice.command);
    }
    return 1;
}

void runIfRequested(int& argc, char** argv) {
    const Arguments args(argv, argv + argc);
    const auto choice = chooseCommand(args);
    if (!choice) return;
    QCoreApplication application(argc, argv);
    endProcess(runCommand(*choice, args));
}

}  // namespace tavix::cli
