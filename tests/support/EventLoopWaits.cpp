#include "support/EventLoopWaits.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace tavix::testing {
namespace {

// The longest Qt waits for an event before the condition is looked at again.
constexpr int kPollMs = 5;

}  // namespace

bool processEventsUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMs);
    }
    return true;
}

void processEventsFor(int ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMs);
}

}  // namespace tavix::testing
