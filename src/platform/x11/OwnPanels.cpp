/*
 * Sends X requests about the program's own windows over Qt's connection: EWMH window manager
 * checks, the work area, stills of the root window, and window manager hints, raising and focus.
 * Every public function first fetches that connection and returns nothing, or does nothing,
 * without it. Queries block on each reply in turn, while property changes and client messages are
 * flushed at the end of each call.
 */
#include "platform/x11/OwnPanels.h"

#include "base/log/Log.h"
#include "platform/x11/WindowProperties.h"
#include "platform/x11/XReply.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <string>

namespace tavix::x11 {
namespace {

constexpr uint32_t kAllDesktops = 0xFFFFFFFF;
constexpr uint32_t kStateAdd = 1;               // _NET_WM_STATE action
constexpr uint32_t kSourceIndicationPager = 2;  // a request on the user's behalf, as a pager's

xcb_connection_t* qtConnection() {
    // Null when there is no Qt application or its platform is not X11.
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_screen_t* defaultScreen(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
}

xcb_atom_t atom(xcb_connection_t* connection, const std::string& name) {
    // only_if_exists is 0, so the server creates a missing atom. A failed reply gives
    // XCB_ATOM_NONE.
    const auto reply = waitForReply(connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.c_str()),
                                    xcb_intern_atom_reply);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<uint32_t> values(xcb_connection_t* connection, xcb_window_t window, const std::string& name) {
    const auto reply =
        waitForReply(connection, requestProperty(connection, window, atom(connection, name)), xcb_get_property_reply);
    return valuesProperty(reply.get());
}

void sendToRoot(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t type, std::array<uint32_t, 5> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    // Sent to the root with the substructure masks, as EWMH asks for client messages, so that the
    // window manager receives it. The event's window field names the window the message is about.
    xcb_send_event(connection, 0, defaultScreen(connection)->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

std::optional<QImage> rootPixels(xcb_connection_t* connection, const Rect& area) {
    const xcb_screen_t* screen = defaultScreen(connection);
    // Only these depths arrive as four bytes per pixel, which the RGB32 view below expects.
    if (screen->root_depth != 24 && screen->root_depth != 32) {
        TAVIX_LOG("capture", error, "cannot take a still of a %d-bit screen", int(screen->root_depth));
        return std::nullopt;
    }
    const auto image = waitForReply(connection,
                                    xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(area.x),
                                                  int16_t(area.y), uint16_t(area.width), uint16_t(area.height), ~0u),
                                    xcb_get_image_reply);
    if (!image) {
        TAVIX_LOG("capture", error, "cannot take a still of the screen at %.0f,%.0f %.0fx%.0f", area.x, area.y,
                  area.width, area.height);
        return std::nullopt;
    }
    const int width = int(area.width), height = int(area.height);
    // A short reply is refused rather than read past. For example, a 100x50 area needs at least
    // 20000 bytes.
    if (xcb_get_image_data_length(image.get()) < width * height * 4) return std::nullopt;
    // 24-bit depth comes as 32-bit pixels, B G R x in memory on every little-endian server we meet.
    const QImage view(xcb_get_image_data(image.get()), width, height, width * 4, QImage::Format_RGB32);
    // The view only wraps the reply's buffer, so a copy gives the returned image pixels of its
    // own.
    return view.copy();
}

// The areas of the root's viewable input-output children, bottom to top; those that vanish meanwhile are
// left out.
std::vector<Rect> shownChildAreas(xcb_connection_t* connection, xcb_window_t root) {
    const auto tree = waitForReply(connection, xcb_query_tree(connection, root), xcb_query_tree_reply);
    if (!tree) return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // All requests go out before any reply is awaited, so the children do not each cost a round
    // trip.
    std::vector<std::pair<xcb_get_window_attributes_cookie_t, xcb_get_geometry_cookie_t>> cookies;
    cookies.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        cookies.emplace_back(xcb_get_window_attributes(connection, children[i]),
                             xcb_get_geometry(connection, children[i]));
    std::vector<Rect> areas;
    for (const auto& [attributesCookie, geometryCookie] : cookies) {
        const auto attributes = waitForReply(connection, attributesCookie, xcb_get_window_attributes_reply);
        const auto geometry = waitForReply(connection, geometryCookie, xcb_get_geometry_reply);
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        // The border lies on both sides, so a 100-pixel-wide window with a 2-pixel border covers
        // 104 pixels.
        const double border = 2.0 * geometry->border_width;
        areas.push_back(
            {double(geometry->x), double(geometry->y), geometry->width + border, geometry->height + border});
    }
    return areas;
}

}  // namespace

bool windowManagerRuns() {
    xcb_connection_t* connection = qtConnection();
    if (!connection) return false;
    // A window manager puts its check window's ID on the root and the same ID on that window. A
    // property left by one that has quit names a window that is gone or names another, so the
    // check fails.
    const auto fromRoot = values(connection, defaultScreen(connection)->root, "_NET_SUPPORTING_WM_CHECK");
    if (fromRoot.empty()) return false;
    const auto fromCheck = values(connection, fromRoot[0], "_NET_SUPPORTING_WM_CHECK");
    return !fromCheck.empty() && fromCheck[0] == fromRoot[0];
}

std::optional<Rect> currentWorkArea() {
    xcb_connection_t* connection = qtConnection();
    if (!connection || !windowManagerRuns()) return std::nullopt;
    const xcb_window_t root = defaultScreen(connection)->root;
    const std::vector<uint32_t> areas = values(connection, root, "_NET_WORKAREA");
    const std::vector<uint32_t> current = values(connection, root, "_NET_CURRENT_DESKTOP");
    const size_t desktop = current.empty() ? 0 : current[0];
    // Without _NET_CURRENT_DESKTOP, desktop 0 is used. The property holds x, y, width and height
    // per desktop in turn, so desktop 1 needs at least 8 values and reads values 4 to 7.
    if (areas.size() < 4 * (desktop + 1)) return std::nullopt;
    const uint32_t* area = areas.data() + 4 * desktop;
    return Rect{double(int32_t(area[0])), double(int32_t(area[1])), double(area[2]), double(area[3])};
}

std::optional<QImage> grabRootPixels(const Rect& area) {
    xcb_connection_t* connection = qtConnection();
    if (!connection || area.isEmpty()) return std::nullopt;
    return rootPixels(connection, area);
}

std::optional<ScreenStill> grabScreenWithWindows() {
    xcb_connection_t* connection = qtConnection();
    if (!connection) return std::nullopt;
    const xcb_screen_t* screen = defaultScreen(connection);
    const Rect root{0, 0, double(screen->width_in_pixels), double(screen->height_in_pixels)};
    // The grab keeps other clients' requests out between the still and the window list. It is
    // released on every path before the result is checked, and the flush sends the ungrab at once.
    xcb_grab_server(connection);
    std::optional<QImage> pixels = rootPixels(connection, root);
    std::vector<Rect> windows = pixels ? shownChildAreas(connection, screen->root) : std::vector<Rect>{};
    xcb_ungrab_server(connection);
    xcb_flush(connection);
    if (!pixels) return std::nullopt;
    return ScreenStill{std::move(*pixels), std::move(windows)};
}

void makeFloatingPanel(uint32_t window, bool mapped) {
    xcb_connection_t* connection = qtConnection();
    if (!connection) return;
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t desktop = atom(connection, "_NET_WM_DESKTOP");
    const std::array<xcb_atom_t, 4> states{
        atom(connection, "_NET_WM_STATE_ABOVE"), atom(connection, "_NET_WM_STATE_STICKY"),
        atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"), atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    // Before mapping, the window manager reads these properties when it takes the window. Once the
    // window is mapped, changes go as client messages instead.
    if (!mapped) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32, states.size(),
                            states.data());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, desktop, XCB_ATOM_CARDINAL, 32, 1,
                            &kAllDesktops);
    } else {
        // A _NET_WM_STATE message carries at most two properties, so the four states go as two
        // messages: above with sticky, then skip-taskbar with skip-pager.
        for (size_t i = 0; i < states.size(); i += 2)
            sendToRoot(connection, window, state, {kStateAdd, states[i], states[i + 1], kSourceIndicationPager, 0});
        sendToRoot(connection, window, desktop, {kAllDesktops, kSourceIndicationPager, 0, 0, 0});
    }
    xcb_flush(connection);
}

void raiseWindow(uint32_t window) {
    xcb_connection_t* connection = qtConnection();
    if (!connection) return;
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(connection);
}

void activateWindow(uint32_t window) {
    xcb_connection_t* connection = qtConnection();
    if (!connection) return;
    // With a window manager, the request goes through its focus rules. Without one, the window is
    // raised and focused directly, and the focus reverts to the pointer's root if the window
    // vanishes.
    if (windowManagerRuns()) {
        sendToRoot(connection, window, atom(connection, "_NET_ACTIVE_WINDOW"),
                   {kSourceIndicationPager, XCB_CURRENT_TIME, 0, 0, 0});
    } else {
        raiseWindow(window);
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    }
    xcb_flush(connection);
}

}  // namespace tavix::x11
