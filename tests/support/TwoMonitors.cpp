/*
 * Replaces the display's monitor with LEFT and RIGHT through a helper connection, syncing after
 * each change. restore() removes whatever is left, at most once.
 */
#include "support/TwoMonitors.h"

#include "platform/x11/RandrMonitors.h"
#include "platform/x11/XReply.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tavix::testing {

TwoMonitors::TwoMonitors(const std::string& display, int widthPx, int heightPx)
    : helper_(display), half_(widthPx / 2), height_(heightPx) {
    leftID_ = helper_.firstOutput();
    helper_.setMonitor("LEFT", true, leftPixels(), {leftID_});
    helper_.setMonitor("RIGHT", false, rightPixels(), {});
    // only_if_exists is 1 because setMonitor has already interned "RIGHT", which is 5 bytes long.
    const auto atom =
        x11::waitForReply(helper_.get(), xcb_intern_atom(helper_.get(), 1, 5, "RIGHT"), xcb_intern_atom_reply);
    rightID_ = x11::kOutputlessMonitorBit | (atom ? atom->atom : 0);
    helper_.sync();
}

void TwoMonitors::unplugRight() {
    helper_.deleteMonitor("RIGHT");
    helper_.sync();
    rightPlugged_ = false;
}

void TwoMonitors::restore() {
    if (restored_) return;
    restored_ = true;
    try {
        // RIGHT is deleted only while it is plugged. Errors become a test failure rather than an
        // exception, since the destructor calls this.
        if (rightPlugged_) helper_.deleteMonitor("RIGHT");
        helper_.deleteMonitor("LEFT");
        helper_.sync();
    } catch (const std::exception& error) {
        ADD_FAILURE() << "the display's monitor was not restored: " << error.what();
    }
}

TwoMonitors::~TwoMonitors() { restore(); }

}  // namespace tavix::testing
