/*
 * Starts a private X server of the fixture's size and a helper client on its display before each
 * test.
 */
#include "support/PrivateDisplayTest.h"

namespace tavix::testing {

void PrivateDisplayTest::SetUp() {
    auto server = PrivateXServer::start(widthPx_, heightPx_);
    ASSERT_TRUE(server) << server.error();
    server_ = std::move(*server);
    helper_ = std::make_unique<X11HelperClient>(server_->display());
}

}  // namespace tavix::testing
