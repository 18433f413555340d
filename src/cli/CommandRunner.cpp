/*
 * Turns a chosen command into a call of its command function. It passes the text, seconds or
 * region that chooseCommand stored, or the raw arguments for commands that read further switches
 * themselves. runIfRequested builds the argument list from main's argv and returns when no command
 * is chosen. Otherwise it creates the QCoreApplication before running the command and hands the
 * exit code to endProcess.
 */
#include "cli/CommandRunner.h"

#include "cli/Commands.h"
#include "cli/ReportOutput.h"

#include <QCoreApplication>

namespace tavix::cli {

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
        case Command::diagStaticTail:
            return diagStaticTail(choice.seconds, choice.region);
        case Command::smokeRecord:
            return smokeRecord(choice.text);
        case Command::diagWindowResize:
            return diagWindowResize(choice.seconds, choice.text);
    }
    // Every enumerator has a case that returns, so only a value outside the enumeration reaches
    // here.
    return 1;
}

void runIfRequested(int& argc, char** argv) {
    // The list is copied from argv before the QCoreApplication is built, and both the choice and
    // the commands read this copy.
    const Arguments args(argv, argv + argc);
    const auto choice = chooseCommand(args);
    if (!choice) return;
    QCoreApplication application(argc, argv);
    endProcess(runCommand(*choice, args));
}

}  // namespace tavix::cli
