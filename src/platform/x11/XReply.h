// Owning handles for XCB replies, and a way to wait for one that never leaves an error behind in the
// connection's event queue (the connection is shared; its events belong to whoever reads them).
// Thread: any.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace tavix::x11 {

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};

template <class Reply>
using XReply = std::unique_ptr<Reply, FreeDeleter>;

// The reply to `cookie`, or null when the request failed (the error is dropped).
template <class Reply, class Cookie>
XReply<Reply> waitForReply(xcb_connection_t* connection, Cookie cookie,
                           Reply* (*replyFunction)(xcb_connection_t*, Cookie, xcb_generic_error_t**)) {
    xcb_generic_error_t* error = nullptr;
    Reply* reply = replyFunction(connection, cookie, &error);
    std::free(error);
    return XReply<Reply>(reply);
}

}  // namespace tavix::x11
