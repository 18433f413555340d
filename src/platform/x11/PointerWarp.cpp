/*
 * Reads and moves the X pointer over a connection that each object opens and owns. open connects,
 * position asks the server where the pointer is on the root, and moveTo warps it there and then
 * blocks on a round trip, so that callers see the move already done.
 */
#include "platform/x11/PointerWarp.h"

#include "platform/x11/XConnection.h"
#include "platform/x11/XReply.h"

#include <cmath>

namespace tavix::x11 {

std::expected<std::unique_ptr<PointerWarp>, std::string> PointerWarp::open(const std::string& display) {
    auto connection = XConnection::open(display.empty() ? nullptr : display.c_str());
    if (!connection) return std::unexpected(connection.error());
    return std::unique_ptr<PointerWarp>(new PointerWarp(std::move(*connection)));
}

PointerWarp::PointerWarp(std::unique_ptr<XConnection> connection) : connection_(std::move(connection)) {}

PointerWarp::~PointerWarp() = default;

std::optional<Point> PointerWarp::position() const {
    xcb_connection_t* connection = connection_->get();
    const auto reply =
        waitForReply(connection, xcb_query_pointer(connection, connection_->root()), xcb_query_pointer_reply);
    if (!reply) return std::nullopt;
    return Point{double(reply->root_x), double(reply->root_y)};
}

void PointerWarp::moveTo(const Point& rootPixels) {
    xcb_connection_t* connection = connection_->get();
    // With no source window and a zero rectangle the warp always happens; the target is absolute
    // root coordinates, rounded to the nearest pixel, so an x of 10.6 lands on 11.
    xcb_warp_pointer(connection, XCB_WINDOW_NONE, connection_->root(), 0, 0, 0, 0, int16_t(std::lround(rootPixels.x)),
                     int16_t(std::lround(rootPixels.y)));
    // A round trip: the move has been made when the answer comes.
    waitForReply(connection, xcb_get_input_focus(connection), xcb_get_input_focus_reply);
}

}  // namespace tavix::x11
