/*
 * Runs the event loop until Qt's screen list shows the two monitors, and after restore() until it
 * shows one screen again.
 */
#include "support/ui/QtTwoMonitors.h"

#include "support/EventLoopWaits.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace tavix::testing {
namespace {

constexpr int kHearingMs = 10000;

bool qtSeesOnlyTheDisplaysOwnMonitor() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    // A lone screen named LEFT is still a test monitor, so only another name counts as the
    // display's own.
    return screens.size() == 1 && screens.front()->name() != QStringLiteral("LEFT");
}

}  // namespace

QtTwoMonitors::QtTwoMonitors(const std::string& display, int widthPx, int heightPx)
    : TwoMonitors(display, widthPx, heightPx) {
    EXPECT_TRUE(processEventsUntil([] { return QGuiApplication::screens().size() == 2; }, kHearingMs))
        << "Qt did not hear of the two monitors";
}

QtTwoMonitors::~QtTwoMonitors() {
    restore();
    EXPECT_TRUE(processEventsUntil(qtSeesOnlyTheDisplaysOwnMonitor, kHearingMs))
        << "Qt did not hear that the display's own monitor is back";
}

}  // namespace tavix::testing
