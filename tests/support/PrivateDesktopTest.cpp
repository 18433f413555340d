/*
 * Extends the display fixture with an X connection of its own to the private display and the
 * window system built on it.
 */
#include "support/PrivateDesktopTest.h"

namespace tavix::testing {

void PrivateDesktopTest::SetUp() {
    PrivateDisplayTest::SetUp();
    // Stops here when the base's SetUp failed, which leaves server_ null.
    if (HasFatalFailure()) return;
    auto connection = x11::XConnection::open(server_->display().c_str());
    ASSERT_TRUE(connection) << connection.error();
    connection_ = std::move(*connection);
    system_ = std::make_unique<x11::X11WindowSystem>(*connection_);
}

}  // namespace tavix::testing
