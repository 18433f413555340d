// Entry of the tavix executable: a command-line mode when the arguments name one, else the window.
#include "cli/CommandRunner.h"
#include "base/log/Log.h"

int main(int argc, char** argv) {
    tavix::cli::runIfRequested(argc, argv);  // returns only when no command option is given
    TAVIX_LOG("app", notice, "the main window is not built yet; nothing to do");
    return 0;
}
