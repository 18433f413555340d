// The display that scripts/test-env provides, and XConnection on it.
#include "platform/x11/XConnection.h"

#include <gtest/gtest.h>

#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace tavix::x11 {
namespace {

// An XCB reply freed with free().
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;
template <class Reply>
ReplyPtr<Reply> owned(Reply* reply) {
    // Wrapping each reply frees it with free() on every path, including an ASSERT that returns
    // early.
    return ReplyPtr<Reply>(reply, &std::free);
}

TEST(TestDisplayTest, HasTheScreenAndEveryExtensionCaptureNeeds) {
    // Without an argument, the connection is taken from DISPLAY, as the last test here shows.
    auto connection = XConnection::open();
    ASSERT_TRUE(connection) << connection.error();
    xcb_connection_t* c = (*connection)->get();
    // The test environment's screen is expected to be 1280 × 720 at depth 24.
    EXPECT_EQ((*connection)->screen()->width_in_pixels, 1280);
    EXPECT_EQ((*connection)->screen()->height_in_pixels, 720);
    EXPECT_EQ((*connection)->screen()->root_depth, 24);

    for (const char* name : {"MIT-SHM", "RANDR", "XInputExtension", "XTEST", "DAMAGE", "Composite", "XFIXES"}) {
        // With a null error pointer a failed request gives a null reply, and the ASSERT below
        // catches it.
        auto reply =
            owned(xcb_query_extension_reply(c, xcb_query_extension(c, uint16_t(std::strlen(name)), name), nullptr));
        ASSERT_TRUE(reply) << name;
        EXPECT_TRUE(reply->present) << name << " is missing";
    }

    auto xinput = owned(xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    ASSERT_TRUE(xinput);
    // Versions are compared as major × 100 + minor: 2.2 gives 202 and 3.0 gives 300.
    EXPECT_GE(xinput->major_version * 100 + xinput->minor_version, 202) << "XInput 2.2 is needed for raw events";
    auto randr = owned(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
    ASSERT_TRUE(randr);
    EXPECT_GE(randr->major_version * 100 + randr->minor_version, 105) << "RandR 1.5 is needed for monitors";
    auto shm = owned(xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
    ASSERT_TRUE(shm);
    // Shared pixmaps support or any major version from 1 up passes.
    EXPECT_TRUE(shm->shared_pixmaps || shm->major_version >= 1);
    auto xfixes = owned(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    ASSERT_TRUE(xfixes);
    EXPECT_GE(xfixes->major_version, 2u) << "cursor images need XFixes 2";
}

TEST(TestDisplayTest, AtomsAreInternedOnceAndCached) {
    auto connection = XConnection::open();
    ASSERT_TRUE(connection) << connection.error();
    // A predefined atom comes back as the core protocol's own constant.
    EXPECT_EQ((*connection)->atom("WM_NAME"), xcb_atom_t(XCB_ATOM_WM_NAME));
    const xcb_atom_t active = (*connection)->atom("_NET_ACTIVE_WINDOW");
    EXPECT_NE(active, xcb_atom_t(XCB_ATOM_NONE));
    // A second lookup of the same name must give the same atom.
    EXPECT_EQ((*connection)->atom("_NET_ACTIVE_WINDOW"), active);
}

TEST(TestDisplayTest, ConnectionFailuresSayWhy) {
    // The error must name the display it tried.
    const auto refused = XConnection::open(":4999");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find(":4999"), std::string::npos) << refused.error();

    // DISPLAY is saved, then restored before the ASSERT, so a failure still leaves the variable
    // set for later tests.
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    ::unsetenv("DISPLAY");
    const auto none = XConnection::open();
    ::setenv("DISPLAY", display.c_str(), 1);
    ASSERT_FALSE(none);
    EXPECT_NE(none.error().find("DISPLAY"), std::string::npos) << none.error();
}

}  // namespace
}  // namespace tavix::x11
