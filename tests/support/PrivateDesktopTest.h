// Test fixture for the screen geometry on X: a private display (tests change its monitors and root
// properties and pose as its window manager) with its helper client, and the X11 desktop under test on
// a connection of its own.
#pragma once

#include "platform/x11/X11WindowSystem.h"
#include "platform/x11/XConnection.h"
#include "support/PrivateDisplayTest.h"

#include <memory>

namespace tavix::testing {

class PrivateDesktopTest : public PrivateDisplayTest {
protected:
    void SetUp() override;

    std::unique_ptr<x11::XConnection> connection_;
    std::unique_ptr<x11::X11WindowSystem> system_;
};

}  // namespace tavix::testing
