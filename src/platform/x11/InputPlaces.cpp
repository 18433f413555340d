#include "platform/x11/InputPlaces.h"

#include "platform/x11/WindowProperties.h"
#include "platform/x11/XReply.h"

#include <algorithm>

namespace tavix::x11 {
namespace {

// How deep window trees are followed: a window manager's frame, the client, a few nested widgets.
constexpr int kMaxTreeDepth = 16;

bool contains(const std::vector<uint32_t>& windows, xcb_window_t window) {
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

}  // namespace

std::optional<PointerPlace> queryPointerPlace(xcb_connection_t* connection, xcb_window_t root,
                                              const std::vector<uint32_t>& ownWindows) {
    const auto atRoot = waitForReply(connection, xcb_query_pointer(connection, root), xcb_query_pointer_reply);
    if (!atRoot || !atRoot->same_screen) return std::nullopt;
    PointerPlace place{{double(atRoot->root_x), double(atRoot->root_y)}, false};
    if (ownWindows.empty()) return place;
    // Down the path of windows that contain the pointer: a window manager puts each client in a frame.
    xcb_window_t window = atRoot->child;
    for (int depth = 0; window != XCB_WINDOW_NONE && depth < kMaxTreeDepth; ++depth) {
        if (contains(ownWindows, window)) {
            place.overOwnWindow = true;
            break;
        }
        const auto inside = waitForReply(connection, xcb_query_pointer(connection, window), xcb_query_pointer_reply);
        if (!inside) break;
        window = inside->child;
    }
    return place;
}

bool focusInOwnWindow(xcb_connection_t* connection, xcb_window_t root, const std::vector<uint32_t>& ownWindows) {
    if (ownWindows.empty()) return false;
    const auto focus = waitForReply(connection, xcb_get_input_focus(connection), xcb_get_input_focus_reply);
    if (!focus || focus->focus == XCB_INPUT_FOCUS_NONE) return false;
    if (focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) {
        const std::optional<PointerPlace> place = queryPointerPlace(connection, root, ownWindows);
        return place && place->overOwnWindow;
    }
    // Up from the focus window: a toolkit may focus a window inside its top-level one.
    xcb_window_t window = focus->focus;
    for (int depth = 0; window != XCB_WINDOW_NONE && window != root && depth < kMaxTreeDepth; ++depth) {
        if (contains(ownWindows, window)) return true;
        const auto tree = waitForReply(connection, xcb_query_tree(connection, window), xcb_query_tree_reply);
        if (!tree) return false;
        window = tree->parent;
    }
    return false;
}

std::optional<std::string> activeWindowClass(xcb_connection_t* connection, xcb_window_t root,
                                             xcb_atom_t netActiveWindow) {
    const auto active =
        waitForReply(connection, requestProperty(connection, root, netActiveWindow), xcb_get_property_reply);
    const std::vector<uint32_t> windows = valuesProperty(active.get());
    if (!active || active->type != XCB_ATOM_WINDOW || windows.empty() || windows[0] == XCB_WINDOW_NONE)
        return std::nullopt;
    const auto wmClass =
        waitForReply(connection, requestProperty(connection, windows[0], XCB_ATOM_WM_CLASS), xcb_get_property_reply);
    return classProperty(wmClass.get());
}

std::array<KeyRole, 256> readKeyRoles(xcb_connection_t* connection) {
    std::array<KeyRole, 256> roles;
    roles.fill(KeyRole::plain);
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const uint8_t first = setup->min_keycode;
    const uint8_t count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
    const auto mapping =
        waitForReply(connection, xcb_get_keyboard_mapping(connection, first, count), xcb_get_keyboard_mapping_reply);
    if (!mapping || mapping->keysyms_per_keycode == 0) return roles;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKey = mapping->keysyms_per_keycode;
    const int keys = xcb_get_keyboard_mapping_keysyms_length(mapping.get()) / perKey;
    for (int key = 0; key < keys && first + key < 256; ++key) {
        const xcb_keysym_t* symbols = keysyms + key * perKey;
        const auto firstSymbol = std::find_if(symbols, symbols + perKey, [](xcb_keysym_t s) { return s != 0; });
        if (firstSymbol != symbols + perKey) roles[size_t(first + key)] = keyRoleOf(*firstSymbol);
    }
    return roles;
}

std::vector<uint8_t> readButtonMap(xcb_connection_t* connection) {
    const auto mapping = waitForReply(connection, xcb_get_pointer_mapping(connection), xcb_get_pointer_mapping_reply);
    if (!mapping) return {};
    const uint8_t* map = xcb_get_pointer_mapping_map(mapping.get());
    return std::vector<uint8_t>(map, map + xcb_get_pointer_mapping_map_length(mapping.get()));
}

}  // namespace tavix::x11
