// Test fixture for the screen geometry on X: a private display (tests change its monitors and root
// properties and pose as its window manager), a helper client that plays the other programs, and the
// X11 desktop under test on a connection of its own.
#pragma once

#include "platform/x11/X11WindowSystem.h"
#include "platform/x11/XConnection.h"
#include "support/PrivateXServer.h"
#include "support/X11HelperClient.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavix::testing {

class PrivateDesktopTest : public ::testing::Test {
protected:
    void SetUp() override;

    std::unique_ptr<PrivateXServer> server_;
    std::unique_ptr<X11HelperClient> helper_;
    std::unique_ptr<x11::XConnection> connection_;
    std::unique_ptr<x11::X11WindowSystem> system_;
};

}  // namespace tavix::testing
