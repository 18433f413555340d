// Test fixture for tests that change a whole display (its windows, monitors, keyboard, grabs): a
// private display and a helper client that plays the other programs on it.
#pragma once

#include "support/PrivateXServer.h"
#include "support/X11HelperClient.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavix::testing {

class PrivateDisplayTest : public ::testing::Test {
protected:
    void SetUp() override;

    std::unique_ptr<PrivateXServer> server_;
    std::unique_ptr<X11HelperClient> helper_;
};

}  // namespace tavix::testing
