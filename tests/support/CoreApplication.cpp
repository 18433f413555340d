#include "support/CoreApplication.h"

namespace tavix::testing {

QCoreApplication& coreApplication() {
    static int argc = 1;
    static char name[] = "tavix-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: objects of the tests may still refer to it while the process ends. An interface
    // test program has made its QGuiApplication already, and Qt allows one application object.
    static QCoreApplication* const app =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *app;
}

}  // namespace tavix::testing
