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
    explicit PrivateDisplayTest(int widthPx = 1280, int heightPx = 720) : widthPx_(widthPx), heightPx_(heightPx) {}
    void SetUp() override;

    const int widthPx_;
    const int heightPx_;
    std::unique_ptr<PrivateXServer> server_;
    std::unique_ptr<X11HelperClient> helper_;
};

}  // namespace tavix::testing
