#include "platform/x11/FrameExtents.h"

#include "base/log/Log.h"
#include "platform/x11/OwnPanels.h"
#include "platform/x11/WindowProperties.h"
#include "platform/x11/XReply.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <string_view>
#include <thread>

namespace tavix::x11 {
namespace {

// How often the answer is looked for while waiting.
constexpr std::chrono::milliseconds kPollInterval{5};

xcb_atom_t atom(xcb_connection_t* connection, std::string_view name) {
    const auto reply = waitForReply(connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.data()),
                                    xcb_intern_atom_reply);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

}  // namespace

std::optional<FrameExtents> requestFrameExtents(uint32_t window, std::chrono::milliseconds wait) {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !windowManagerRuns()) return std::nullopt;
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    do {
        const auto reply =
            waitForReply(connection, requestProperty(connection, window, extents), xcb_get_property_reply);
        const std::vector<uint32_t> values = valuesProperty(reply.get());
        if (values.size() >= 4) return FrameExtents{int(values[0]), int(values[1]), int(values[2]), int(values[3])};
        std::this_thread::sleep_for(kPollInterval);
    } while (std::chrono::steady_clock::now() < deadline);
    TAVIX_LOG("app", info, "the window manager did not tell the frame of a new window within %lld ms",
              static_cast<long long>(wait.count()));
    return std::nullopt;
}

}  // namespace tavix::x11
