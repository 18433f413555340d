// The test program's one QCoreApplication, made on first use and kept to the end: queued calls to the
// main thread need it, and Qt allows only one per process.
#pragma once

#include <QCoreApplication>

namespace tavix::testing {

QCoreApplication& coreApplication();

}  // namespace tavix::testing
