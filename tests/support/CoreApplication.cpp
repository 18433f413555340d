#include "support/CoreApplication.h"

namespace tavix::testing {

QCoreApplication& coreApplication() {
    static int argc = 1;
    static char name[] = "tavix-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: objects of the tests may still refer to it while the process ends.
    static QCoreApplication* const app = new QCoreApplication(argc, argv);
    return *app;
}

}  // namespace tavix::testing
