/*
 * Gives a test its own X connection for shaping a display as clients and window managers would,
 * and for reading it back. Window requests such as map, move and destroy are only queued. Calls
 * that must have taken effect before they return end with a flush or with sync(), a GetInputFocus
 * round trip. Checked RandR and pointer requests throw on a server error, while grabKey returns
 * false instead. fill() draws with one graphics context that is created on first use.
 */
#include "support/X11HelperClient.h"

#include "platform/x11/XReply.h"

#include <xcb/randr.h>
#include <xcb/xcbext.h>
#include <sys/uio.h>

#include <cstring>
#include <optional>
#include <stdexcept>

namespace tavix::testing {

X11HelperClient::X11HelperClient(const std::string& display) {
    auto opened = x11::XConnection::open(display.c_str());
    if (!opened) throw std::runtime_error(opened.error());
    connection_ = std::move(*opened);
    // Asks for RandR 1.5, the version that has monitors; without a reply the constructor throws.
    const auto version = x11::waitForReply(get(), xcb_randr_query_version(get(), 1, 5), xcb_randr_query_version_reply);
    if (!version) throw std::runtime_error("no RandR on " + display);
}

xcb_window_t X11HelperClient::createWindow(const NewWindow& wanted) {
    const xcb_window_t window = xcb_generate_id(get());
    // Values in the order of their mask bits: background pixel, border pixel, override-redirect, colormap.
    uint32_t mask = XCB_CW_OVERRIDE_REDIRECT;
    // Override-redirect is always in the mask, as 0 or 1, so the value list is never empty.
    std::vector<uint32_t> values;
    if (wanted.backgroundPixel) {
        mask |= XCB_CW_BACK_PIXEL;
        values.push_back(*wanted.backgroundPixel);
    }
    uint8_t depth = XCB_COPY_FROM_PARENT;
    xcb_visualid_t visual = XCB_COPY_FROM_PARENT;
    // An ARGB window takes the first TrueColor visual of depth 32; the outer loop stops once one
    // is found.
    if (wanted.argb) {
        // Another depth than the root's needs a border pixel and a colormap of its own.
        for (auto d = xcb_screen_allowed_depths_iterator(connection_->screen()); d.rem && !visual; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); d.data->depth == 32 && v.rem; xcb_visualtype_next(&v))
                if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) {
                    visual = v.data->visual_id;
                    break;
                }
        depth = 32;
        const xcb_colormap_t colormap = xcb_generate_id(get());
        xcb_create_colormap(get(), XCB_COLORMAP_ALLOC_NONE, colormap, root(), visual);
        mask |= XCB_CW_BORDER_PIXEL | XCB_CW_COLORMAP;
        // Values follow mask-bit order, so the border pixel comes after the background and before
        // override-redirect and the colormap: with a background the list is background, 0,
        // override, colormap.
        values.push_back(0);
        values.push_back(wanted.overrideRedirect ? 1u : 0u);
        values.push_back(colormap);
    } else {
        values.push_back(wanted.overrideRedirect ? 1u : 0u);
    }
    // A parent of 0 means the root. Position and size are cut to X's 16-bit fields.
    xcb_create_window(get(), depth, window, wanted.parent ? wanted.parent : root(), int16_t(wanted.pixels.x),
                      int16_t(wanted.pixels.y), uint16_t(wanted.pixels.width), uint16_t(wanted.pixels.height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, visual, mask, values.data());
    if (wanted.netWmName) {
        const std::string& name = *wanted.netWmName;
        xcb_change_property(get(), XCB_PROP_MODE_REPLACE, window, connection_->atom("_NET_WM_NAME"),
                            connection_->atom("UTF8_STRING"), 8, uint32_t(name.size()), name.data());
    }
    if (wanted.wmName) setString(window, XCB_ATOM_WM_NAME, *wanted.wmName);
    // WM_CLASS is two NUL-terminated strings, the instance "helper" and then the class. The length
    // 7 keeps the first NUL inside the string.
    if (wanted.className) setString(window, XCB_ATOM_WM_CLASS, std::string("helper\0", 7) + *wanted.className + '\0');
    if (wanted.pid)
        xcb_change_property(get(), XCB_PROP_MODE_REPLACE, window, connection_->atom("_NET_WM_PID"), XCB_ATOM_CARDINAL,
                            32, 1, &*wanted.pid);
    if (!wanted.parent && !wanted.overrideRedirect) {
        // A window manager, when one runs, leaves it unframed where and as large as it asks (WM_NORMAL_HINTS: the
        // user's position and size; _MOTIF_WM_HINTS: no decorations), as a bare display does.
        const uint32_t userPlace = 1 | 2;
        // Flags 1|2 mark the position and size as given by the user. The next four words are x, y,
        // width and height, and the other 13 of the 18 words stay zero.
        const uint32_t sizeHints[18] = {userPlace, uint32_t(int32_t(wanted.pixels.x)),
                                        uint32_t(int32_t(wanted.pixels.y)), uint32_t(wanted.pixels.width),
                                        uint32_t(wanted.pixels.height)};
        xcb_change_property(get(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                            18, sizeHints);
        const xcb_atom_t motif = connection_->atom("_MOTIF_WM_HINTS");
        // The first Motif word, 2, says that only the decorations field (the third word) is set,
        // and that field is 0.
        const uint32_t noDecorations[5] = {2, 0, 0, 0, 0};
        xcb_change_property(get(), XCB_PROP_MODE_REPLACE, window, motif, motif, 32, 5, noDecorations);
    }
    // Unmapped windows, such as actAsWindowManager's check window, are created but not shown.
    if (wanted.mapped) xcb_map_window(get(), window);
    return window;
}

// map, move and destroy do not flush; their requests go out with the next call that flushes or
// waits for a reply.
void X11HelperClient::map(xcb_window_t window) { xcb_map_window(get(), window); }

void X11HelperClient::move(xcb_window_t window, int x, int y) {
    const uint32_t values[] = {uint32_t(x), uint32_t(y)};
    xcb_configure_window(get(), window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
}

void X11HelperClient::resize(xcb_window_t window, int widthPx, int heightPx) {
    const uint32_t values[] = {uint32_t(widthPx), uint32_t(heightPx)};
    xcb_configure_window(get(), window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(get());
}

void X11HelperClient::setMaximized(xcb_window_t window, bool maximized) {
    // Interns with only_if_exists 0, so a missing name is created; a failed reply gives
    // XCB_ATOM_NONE.
    const auto atom = [this](const char* name) {
        const auto reply =
            x11::waitForReply(get(), xcb_intern_atom(get(), 0, uint16_t(strlen(name)), name), xcb_intern_atom_reply);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("_NET_WM_STATE");
    event.data.data32[0] = maximized ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
    event.data.data32[1] = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    event.data.data32[2] = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    event.data.data32[3] = 2;  // on the user's behalf
    // This is a request to the window manager. It is sent to the root with the substructure masks,
    // so a window manager that selects them receives it.
    xcb_send_event(get(), 0, root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(get());
}

void X11HelperClient::raise(xcb_window_t window) {
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(get(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(get());
}

void X11HelperClient::destroy(xcb_window_t window) { xcb_destroy_window(get(), window); }

void X11HelperClient::setRootBackground(uint32_t rgb) {
    // Deletes the wallpaper pixmap properties first, so clients that read them fall back to the
    // root's plain colour; paintRootSolid keeps them.
    for (const char* property : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"})
        xcb_delete_property(get(), root(), connection_->atom(property));
    xcb_change_window_attributes(get(), root(), XCB_CW_BACK_PIXEL, &rgb);
    // A width and height of 0 clear to the window's edges, repainting the whole root with its new
    // background.
    xcb_clear_area(get(), 0, root(), 0, 0, 0, 0);
    sync();
}

void X11HelperClient::paintRootSolid(uint32_t rgb) {
    xcb_change_window_attributes(get(), root(), XCB_CW_BACK_PIXEL, &rgb);
    xcb_clear_area(get(), 0, root(), 0, 0, 0, 0);
    sync();
}

void X11HelperClient::setRootPixmap(uint32_t rgb) {
    const xcb_screen_t* screen = connection_->screen();
    const xcb_pixmap_t pixmap = xcb_generate_id(get());
    // A pixmap the size of the screen, at the root's depth, filled with one colour.
    xcb_create_pixmap(get(), screen->root_depth, pixmap, root(), screen->width_in_pixels, screen->height_in_pixels);
    fill(pixmap, {0, 0, double(screen->width_in_pixels), double(screen->height_in_pixels)}, rgb);
    // Only _XROOTPMAP_ID names this pixmap; setRootPattern also sets ESETROOT_PMAP_ID.
    xcb_change_property(get(), XCB_PROP_MODE_REPLACE, root(), connection_->atom("_XROOTPMAP_ID"), XCB_ATOM_PIXMAP, 32,
                        1, &pixmap);
    xcb_change_window_attributes(get(), root(), XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(get(), 0, root(), 0, 0, 0, 0);
    sync();
}

void X11HelperClient::setRootPattern(uint32_t first, uint32_t second) {
    const xcb_screen_t* screen = connection_->screen();
    const xcb_pixmap_t tile = xcb_generate_id(get());
    xcb_create_pixmap(get(), screen->root_depth, tile, root(), kPatternTile, kPatternTile);
    // Fills the tile square by square; as the root's background pixmap, the tile repeats across
    // the screen.
    for (int y = 0; y < kPatternTile; y += kPatternSquare)
        for (int x = 0; x < kPatternTile; x += kPatternSquare)
            fill(tile, {double(x), double(y), kPatternSquare, kPatternSquare}, patternAt(x, y, first, second));
    for (const char* property : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"})
        xcb_change_property(get(), XCB_PROP_MODE_REPLACE, root(), connection_->atom(property), XCB_ATOM_PIXMAP, 32, 1,
                            &tile);
    xcb_change_window_attributes(get(), root(), XCB_CW_BACK_PIXMAP, &tile);
    xcb_clear_area(get(), 0, root(), 0, 0, 0, 0);
    sync();
}

uint32_t X11HelperClient::patternAt(int x, int y, uint32_t first, uint32_t second) {
    // Alternates like a checkerboard in units of kPatternSquare: squares (0,0) and (1,1) take
    // `first`, while (1,0) and (0,1) take `second`.
    return (x / kPatternSquare + y / kPatternSquare) % 2 == 0 ? first : second;
}

void X11HelperClient::removeWallpaperProperties() {
    for (const char* property : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"})
        xcb_delete_property(get(), root(), connection_->atom(property));
    sync();
}

void X11HelperClient::fill(xcb_window_t window, Rect pixels, uint32_t rgb) {
    // The graphics context is made once, against the root, and reused; each fill only changes its
    // foreground.
    if (!gc_) {
        gc_ = xcb_generate_id(get());
        xcb_create_gc(get(), gc_, root(), 0, nullptr);
    }
    xcb_change_gc(get(), gc_, XCB_GC_FOREGROUND, &rgb);
    // Coordinates are cut to the 16-bit fields of the protocol's rectangle.
    const xcb_rectangle_t rectangle{int16_t(pixels.x), int16_t(pixels.y), uint16_t(pixels.width),
                                    uint16_t(pixels.height)};
    xcb_poly_fill_rectangle(get(), window, gc_, 1, &rectangle);
}

void X11HelperClient::setAtoms(xcb_window_t window, const std::string& property,
                               const std::vector<std::string>& atomNames) {
    std::vector<xcb_atom_t> atoms;
    // Atoms are looked up in the order given, so the property keeps that order.
    for (const std::string& name : atomNames) atoms.push_back(connection_->atom(name));
    // Replace mode with an empty list leaves the property present but empty.
    xcb_change_property(get(), XCB_PROP_MODE_REPLACE, window, connection_->atom(property), XCB_ATOM_ATOM, 32,
                        uint32_t(atoms.size()), atoms.data());
}

void X11HelperClient::setCardinals(xcb_window_t window, const std::string& property,
                                   const std::vector<uint32_t>& values) {
    xcb_change_property(get(), XCB_PROP_MODE_REPLACE, window, connection_->atom(property), XCB_ATOM_CARDINAL, 32,
                        uint32_t(values.size()), values.data());
}

void X11HelperClient::setWindows(xcb_window_t window, const std::string& property,
                                 const std::vector<xcb_window_t>& windows) {
    xcb_change_property(get(), XCB_PROP_MODE_REPLACE, window, connection_->atom(property), XCB_ATOM_WINDOW, 32,
                        uint32_t(windows.size()), windows.data());
}

// The bytes are written as given, NULs included, as a format-8 STRING.
void X11HelperClient::setString(xcb_window_t window, xcb_atom_t property, std::string_view bytes) {
    xcb_change_property(get(), XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_STRING, 8, uint32_t(bytes.size()),
                        bytes.data());
}

void X11HelperClient::actAsWindowManager(const std::vector<xcb_window_t>& stacking) {
    NewWindow checkWindow;
    // The check window lies off-screen and unmapped. It names itself and the root names it, as
    // EWMH's supporting-WM check asks.
    checkWindow.pixels = {-10, -10, 1, 1};
    checkWindow.mapped = false;
    const xcb_window_t check = createWindow(checkWindow);
    setWindows(check, "_NET_SUPPORTING_WM_CHECK", {check});
    setWindows(root(), "_NET_SUPPORTING_WM_CHECK", {check});
    // The stacking list is stored as given; EWMH reads it from bottom to top.
    setWindows(root(), "_NET_CLIENT_LIST_STACKING", stacking);
}

void X11HelperClient::setMonitor(const std::string& name, bool primary, Rect pixels,
                                 const std::vector<uint32_t>& outputs) {
    // Built by hand: libxcb's xcb_randr_set_monitor miscounts the request length and the server
    // closes the connection.
    xcb_randr_monitor_info_t info{};
    info.name = connection_->atom(name);
    info.primary = primary;
    info.nOutput = uint16_t(outputs.size());
    info.x = int16_t(pixels.x);
    info.y = int16_t(pixels.y);
    info.width = uint16_t(pixels.width);
    info.height = uint16_t(pixels.height);
    // The physical size assumes four pixels per millimetre, so 1920 px gives 480 mm.
    info.width_in_millimeters = uint32_t(pixels.width / 4);
    info.height_in_millimeters = uint32_t(pixels.height / 4);
    xcb_randr_set_monitor_request_t header{};
    header.window = root();
    // xcb_send_request uses the two iovecs before the ones it is handed, so the three parts start
    // at index 2.
    iovec parts[5] = {};
    parts[2] = {&header, sizeof header};
    parts[3] = {&info, sizeof info};
    parts[4] = {const_cast<uint32_t*>(outputs.data()), outputs.size() * sizeof(uint32_t)};
    // The descriptor gives three parts, the RandR extension, the SetMonitor opcode, and 1 for a
    // request with no reply.
    static const xcb_protocol_request_t request{3, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
    xcb_void_cookie_t cookie{xcb_send_request(get(), XCB_REQUEST_CHECKED, parts + 2, &request)};
    // xcb_request_check waits for the server and returns its error, if any, and the caller frees
    // it.
    if (xcb_generic_error_t* error = xcb_request_check(get(), cookie)) {
        const int code = error->error_code;
        std::free(error);
        throw std::runtime_error("RRSetMonitor failed with error " + std::to_string(code));
    }
}

void X11HelperClient::deleteMonitor(const std::string& name) {
    // Monitors are named by atom, so the name is interned for the delete.
    const xcb_void_cookie_t cookie = xcb_randr_delete_monitor_checked(get(), root(), connection_->atom(name));
    if (xcb_generic_error_t* error = xcb_request_check(get(), cookie)) {
        const int code = error->error_code;
        std::free(error);
        throw std::runtime_error("RRDeleteMonitor failed with error " + std::to_string(code));
    }
}

uint32_t X11HelperClient::firstOutput() {
    const auto resources =
        x11::waitForReply(get(), xcb_randr_get_screen_resources(get(), root()), xcb_randr_get_screen_resources_reply);
    // No reply or no outputs throws; otherwise the list's first output is returned, whatever its
    // connection state.
    if (!resources || xcb_randr_get_screen_resources_outputs_length(resources.get()) == 0)
        throw std::runtime_error("the display has no RandR output");
    return xcb_randr_get_screen_resources_outputs(resources.get())[0];
}

void X11HelperClient::switchMonitorsOff() {
    const auto resources =
        x11::waitForReply(get(), xcb_randr_get_screen_resources(get(), root()), xcb_randr_get_screen_resources_reply);
    if (!resources) throw std::runtime_error("cannot read the RandR resources");
    const xcb_randr_crtc_t* crtcs = xcb_randr_get_screen_resources_crtcs(resources.get());
    for (int i = 0; i < xcb_randr_get_screen_resources_crtcs_length(resources.get()); ++i) {
        // Mode XCB_NONE with no outputs switches the CRTC off. The resources' config timestamp
        // makes the server refuse the change if the configuration changed since it was read.
        const auto set =
            x11::waitForReply(get(),
                              xcb_randr_set_crtc_config(get(), crtcs[i], XCB_CURRENT_TIME, resources->config_timestamp,
                                                        0, 0, XCB_NONE, XCB_RANDR_ROTATION_ROTATE_0, 0, nullptr),
                              xcb_randr_set_crtc_config_reply);
        // The first CRTC the server refuses ends the loop with a throw, and the ones before it
        // stay off.
        if (!set || set->status != XCB_RANDR_SET_CONFIG_SUCCESS)
            throw std::runtime_error("the server did not switch a CRTC off");
    }
}

void X11HelperClient::swapLeftAndRightButtons() {
    const auto current = x11::waitForReply(get(), xcb_get_pointer_mapping(get()), xcb_get_pointer_mapping_reply);
    if (!current || xcb_get_pointer_mapping_map_length(current.get()) < 3)
        throw std::runtime_error("the pointer has fewer than 3 buttons");
    const uint8_t* map = xcb_get_pointer_mapping_map(current.get());
    std::vector<uint8_t> swapped(map, map + xcb_get_pointer_mapping_map_length(current.get()));
    // Index 0 maps button 1 and index 2 maps button 3, so swapping them exchanges left and right
    // while the other buttons keep their mapping.
    std::swap(swapped[0], swapped[2]);
    const auto result = x11::waitForReply(
        get(), xcb_set_pointer_mapping(get(), uint8_t(swapped.size()), swapped.data()), xcb_set_pointer_mapping_reply);
    // Any status other than success throws, for example when the server refuses because a button
    // is held.
    if (!result || result->status != XCB_MAPPING_STATUS_SUCCESS) throw std::runtime_error("SetPointerMapping failed");
}

bool X11HelperClient::grabKey(uint8_t xKeycode, uint16_t modifiers) {
    const xcb_void_cookie_t cookie =
        xcb_grab_key_checked(get(), 0, root(), modifiers, xKeycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_generic_error_t* error = xcb_request_check(get(), cookie);
    // free(nullptr) does nothing, so the error is freed either way and its pointer is only
    // compared afterwards.
    std::free(error);
    return error == nullptr;
}

int X11HelperClient::takeKeyPresses() {
    // The round trip first makes sure that events caused by earlier requests have arrived.
    sync();
    int presses = 0;
    while (xcb_generic_event_t* event = xcb_poll_for_event(get())) {
        // Masking with 0x7f drops the bit that marks a sent event, so synthetic presses count too.
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS) ++presses;
        std::free(event);
    }
    return presses;
}

uint16_t X11HelperClient::modifierState() {
    const auto pointer = x11::waitForReply(get(), xcb_query_pointer(get(), root()), xcb_query_pointer_reply);
    if (!pointer) throw std::runtime_error("QueryPointer failed");
    // The mask holds the current modifier and button state.
    return pointer->mask;
}

// GetInputFocus is a cheap request with a reply; when the reply comes, the server has processed
// every earlier request on this connection.
void X11HelperClient::sync() { x11::waitForReply(get(), xcb_get_input_focus(get()), xcb_get_input_focus_reply); }

namespace {

std::optional<std::string> windowName(xcb_connection_t* connection, xcb_window_t window) {
    const auto name = x11::waitForReply(
        connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        xcb_get_property_reply);
    // A window without WM_NAME reports type NONE, while an empty WM_NAME still counts as a name.
    // At most 256 four-byte units are read.
    if (!name || name->type == XCB_ATOM_NONE) return std::nullopt;
    return std::string(static_cast<const char*>(xcb_get_property_value(name.get())),
                       size_t(xcb_get_property_value_length(name.get())));
}

// The named window inside a window manager's frame (searched two levels down), or the frame itself.
xcb_window_t clientOf(xcb_connection_t* connection, xcb_window_t frame, int depth = 2) {
    // Depth 2 reaches a client inside a frame inside another frame; the first named window found
    // is returned.
    if (depth == 0 || windowName(connection, frame)) return frame;
    const auto tree = x11::waitForReply(connection, xcb_query_tree(connection, frame), xcb_query_tree_reply);
    if (!tree) return frame;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const xcb_window_t inside = clientOf(connection, children[i], depth - 1);
        if (windowName(connection, inside)) return inside;
    }
    // A frame with no named window below it is returned itself.
    return frame;
}

}  // namespace

std::vector<X11HelperClient::MappedWindow> X11HelperClient::mappedWindows() {
    std::vector<MappedWindow> found;
    const auto tree = x11::waitForReply(get(), xcb_query_tree(get(), root()), xcb_query_tree_reply);
    // Only the root's direct children are visited, in the server's stacking order from bottom to
    // top.
    if (!tree) return found;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const auto attributes =
            x11::waitForReply(get(), xcb_get_window_attributes(get(), children[i]), xcb_get_window_attributes_reply);
        // Windows that are not viewable, or whose attributes cannot be read, are left out.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        const xcb_window_t client = clientOf(get(), children[i]);
        MappedWindow window{.id = client};
        window.name = windowName(get(), client).value_or(std::string());
        const auto geometry = x11::waitForReply(get(), xcb_get_geometry(get(), client), xcb_get_geometry_reply);
        // Translating the client's origin to the root gives its screen position, including any
        // frame offset.
        const auto place = x11::waitForReply(get(), xcb_translate_coordinates(get(), client, root(), 0, 0),
                                             xcb_translate_coordinates_reply);
        // When either reply is missing, the window keeps MappedWindow's default position and size.
        if (geometry && place) {
            window.x = place->dst_x;
            window.y = place->dst_y;
            window.width = geometry->width;
            window.height = geometry->height;
        }
        found.push_back(std::move(window));
    }
    return found;
}

std::vector<uint32_t> X11HelperClient::screenPixels(int x, int y, int width, int height) {
    const auto image = x11::waitForReply(get(),
                                         xcb_get_image(get(), XCB_IMAGE_FORMAT_Z_PIXMAP, root(), int16_t(x), int16_t(y),
                                                       uint16_t(width), uint16_t(height), ~0u),
                                         xcb_get_image_reply);
    // Assumes 4 bytes per pixel: a 2x2 area needs at least 16 bytes of data, or the read throws.
    if (!image || xcb_get_image_data_length(image.get()) < width * height * 4)
        throw std::runtime_error("cannot read the screen's pixels");
    const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get()));
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    // Keeps the low 24 bits of each pixel and drops the top byte.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = data[i] & 0xFFFFFF;
    return pixels;
}

}  // namespace tavix::testing
