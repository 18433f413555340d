// The test program's one application object, made on first use (or the QGuiApplication an interface test
// program made) and kept to the end: queued calls to the main thread need it, and Qt allows only one.
#pragma once

#include <QCoreApplication>

namespace tavix::testing {

QCoreApplication& coreApplication();

}  // namespace tavix::testing
