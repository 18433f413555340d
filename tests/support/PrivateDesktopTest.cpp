#include "support/PrivateDesktopTest.h"

namespace tavix::testing {

void PrivateDesktopTest::SetUp() {
    auto server = PrivateXServer::start();
    ASSERT_TRUE(server) << server.error();
    server_ = std::move(*server);
    helper_ = std::make_unique<X11HelperClient>(server_->display());
    auto connection = x11::XConnection::open(server_->display().c_str());
    ASSERT_TRUE(connection) << connection.error();
    connection_ = std::move(*connection);
    system_ = std::make_unique<x11::X11WindowSystem>(*connection_);
}

}  // namespace tavix::testing
