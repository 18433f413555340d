/*
 * Lists the windows a user could record, front to back, with title, class, process ID and position
 * in root pixels. The candidates come from the window manager's stacking list when an EWMH manager
 * is confirmed, or else from the root's children. readWindows sends all requests for every
 * candidate before reading any reply, then collect waits for each window's replies and drops the
 * unviewable, input-only and desktop windows. readWindowPixels answers one window's rectangle the
 * same way.
 */
#include "platform/x11/X11WindowList.h"

#include "base/log/Log.h"
#include "platform/x11/WindowProperties.h"
#include "platform/x11/XReply.h"

#include <algorithm>
#include <limits>

namespace tavix::x11 {
namespace {

using PropertyCookie = xcb_get_property_cookie_t;

// Waits for a property reply; the reply is freed when the returned XReply goes.
XReply<xcb_get_property_reply_t> property(xcb_connection_t* connection, PropertyCookie cookie) {
    return waitForReply(connection, cookie, xcb_get_property_reply);
}

// A window manager that follows EWMH names a check window on the root that names itself.
bool windowManagerRuns(xcb_connection_t* connection, xcb_window_t root, const WindowListAtoms& atoms) {
    const auto fromRoot =
        valuesProperty(property(connection, requestProperty(connection, root, atoms.netSupportingWmCheck)).get());
    if (fromRoot.empty()) return false;
    const auto fromCheck = valuesProperty(
        property(connection, requestProperty(connection, fromRoot[0], atoms.netSupportingWmCheck)).get());
    // The check window must name itself, so a property still naming a window that no longer points
    // back counts as no manager.
    return !fromCheck.empty() && fromCheck[0] == fromRoot[0];
}

struct Candidates {
    std::vector<xcb_window_t> windows;  // front to back
    bool managed = false;               // from the window manager's client list
};

std::optional<Candidates> candidateWindows(xcb_connection_t* connection, xcb_window_t root,
                                           const WindowListAtoms& atoms) {
    if (windowManagerRuns(connection, root, atoms)) {
        const auto list = property(connection, requestProperty(connection, root, atoms.netClientListStacking));
        // A list of another type falls back to the root's children.
        if (list && list->type == XCB_ATOM_WINDOW) {
            std::vector<xcb_window_t> windows = valuesProperty(list.get());
            std::reverse(windows.begin(), windows.end());  // the list runs bottom to top
            return Candidates{std::move(windows), true};
        }
    }
    // Without a reply to the tree query the display counts as not answering, and readWindows
    // returns nothing.
    const auto tree = waitForReply(connection, xcb_query_tree(connection, root), xcb_query_tree_reply);
    if (!tree) return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    std::vector<xcb_window_t> windows(children, children + xcb_query_tree_children_length(tree.get()));
    std::reverse(windows.begin(), windows.end());  // children run bottom to top
    return Candidates{std::move(windows), false};
}

struct Requests {
    xcb_window_t window;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t position;
    PropertyCookie netWmName, wmName, wmClass, pid, type;
};

Requests sendRequests(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                      const WindowListAtoms& atoms) {
    return {window,
            xcb_get_window_attributes(connection, window),
            xcb_get_geometry(connection, window),
            xcb_translate_coordinates(connection, window, root, 0, 0),
            requestProperty(connection, window, atoms.netWmName),
            requestProperty(connection, window, XCB_ATOM_WM_NAME),
            requestProperty(connection, window, XCB_ATOM_WM_CLASS),
            requestProperty(connection, window, atoms.netWmPid),
            requestProperty(connection, window, atoms.netWmWindowType)};
}

std::optional<Rect> pixelsFrom(xcb_connection_t* connection, xcb_get_geometry_cookie_t geometryCookie,
                               xcb_translate_coordinates_cookie_t positionCookie) {
    const auto geometry = waitForReply(connection, geometryCookie, xcb_get_geometry_reply);
    const auto position = waitForReply(connection, positionCookie, xcb_translate_coordinates_reply);
    if (!geometry || !position) return std::nullopt;
    // The window's origin translated into root coordinates, with the geometry's width and height,
    // which leave out the border.
    return Rect{double(position->dst_x), double(position->dst_y), double(geometry->width), double(geometry->height)};
}

std::optional<std::string> firstNonEmpty(std::optional<std::string> first, std::optional<std::string> second) {
    if (first && !first->empty()) return first;
    return second;
}

std::optional<int32_t> processID(const std::vector<uint32_t>& values) {
    // Zero and values past INT32_MAX are rejected: 0x80000000 gives nothing instead of a negative
    // ID.
    if (values.empty() || values[0] == 0 || values[0] > uint32_t(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return int32_t(values[0]);
}

// The listed window, or nothing when it is gone, not viewable or not a window one could record.
std::optional<DesktopWindow> collect(xcb_connection_t* connection, const Requests& requests, bool managed,
                                     const WindowListAtoms& atoms) {
    // Every reply is awaited before any check can return early, so no cookie of a skipped window
    // is left unread.
    const auto attributes = waitForReply(connection, requests.attributes, xcb_get_window_attributes_reply);
    const std::optional<Rect> pixels = pixelsFrom(connection, requests.geometry, requests.position);
    const auto netWmName = property(connection, requests.netWmName);
    const auto wmName = property(connection, requests.wmName);
    const auto wmClass = property(connection, requests.wmClass);
    const auto pid = property(connection, requests.pid);
    const auto type = property(connection, requests.type);
    // Windows being mapped or unmapped, and input-only windows, have no picture to record.
    if (!attributes || !pixels || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
        attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
        return std::nullopt;
    // Without a window manager, override-redirect children of the root are menus and tooltips.
    if (!managed && attributes->override_redirect) return std::nullopt;
    const auto types = valuesProperty(type.get());
    // A window typed as the desktop background is left out even when the manager lists it.
    if (std::find(types.begin(), types.end(), atoms.netWmWindowTypeDesktop) != types.end()) return std::nullopt;
    return DesktopWindow{
        .id = requests.window,
        .title = firstNonEmpty(textProperty(netWmName.get()), textProperty(wmName.get())).value_or(""),
        .appName = classProperty(wmClass.get()),
        .pid = processID(valuesProperty(pid.get())),
        .pixels = *pixels,
    };
}

}  // namespace

WindowListAtoms WindowListAtoms::intern(XConnection& connection) {
    return {connection.atom("_NET_WM_NAME"),
            connection.atom("_NET_WM_PID"),
            connection.atom("_NET_CLIENT_LIST_STACKING"),
            connection.atom("_NET_SUPPORTING_WM_CHECK"),
            connection.atom("_NET_WM_WINDOW_TYPE"),
            connection.atom("_NET_WM_WINDOW_TYPE_DESKTOP")};
}

std::optional<std::vector<DesktopWindow>> readWindows(xcb_connection_t* connection, xcb_window_t root,
                                                      const WindowListAtoms& atoms) {
    const std::optional<Candidates> candidates = candidateWindows(connection, root, atoms);
    if (!candidates) {
        TAVIX_LOG("capture", error, "cannot read the window list: the X display does not answer");
        return std::nullopt;
    }
    // Ask everything first and then collect, so the whole list costs one round trip.
    std::vector<Requests> requests;
    requests.reserve(candidates->windows.size());
    // Requests are sent in candidate order and collected in the same order, so the result stays
    // front to back.
    for (const xcb_window_t window : candidates->windows)
        requests.push_back(sendRequests(connection, root, window, atoms));
    std::vector<DesktopWindow> windows;
    for (const Requests& request : requests)
        if (auto window = collect(connection, request, candidates->managed, atoms))
            windows.push_back(std::move(*window));
    return windows;
}

std::optional<Rect> readWindowPixels(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window) {
    // Both requests are sent before pixelsFrom waits, so one round trip answers them; a vanished
    // window gives nothing.
    return pixelsFrom(connection, xcb_get_geometry(connection, window),
                      xcb_translate_coordinates(connection, window, root, 0, 0));
}

}  // namespace tavix::x11
