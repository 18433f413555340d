/*
 * Keeps a child of the root whose ParentRelative background repeats the root's background, and
 * tells whether the root really paints it. make creates the window, redirects it, lowers it and
 * maps it, then nameContents names the window's Composite pixmap, wraps it in a Render picture and
 * tests it with two marks. placeAt runs nameContents again after a move or resize. picture clears
 * the window so the server paints the background again before the caller reads it, and gives
 * nothing when the test found no background. The destructor frees each name that was made.
 */
#include "platform/x11/RootBackgroundWindow.h"

#include "base/log/Log.h"
#include "platform/x11/XReply.h"

#include <xcb/composite.h>
#include <xcb/xfixes.h>

#include <cstdlib>

namespace tavix::x11 {
namespace {

// Two colours drawn into the window before it is cleared: the root's background leaves neither behind (where it
// happens to be one of them, it is not the other), while a root without one keeps both.
constexpr uint32_t kUnpaintedMarks[] = {0x00fe01, 0x01fe00};

// Input passes through the window to what lies beneath (the root), when the server can shape input.
void takeNoInput(xcb_connection_t* connection, xcb_window_t window) {
    // Without XFixes the window keeps taking input; everything else about it works the same.
    if (!xcb_get_extension_data(connection, &xcb_xfixes_id)->present) return;
    // Region-based window shapes come with XFixes 2, and the query also tells the server which
    // version this client speaks.
    const auto version =
        waitForReply(connection, xcb_xfixes_query_version(connection, 5, 0), xcb_xfixes_query_version_reply);
    if (!version || version->major_version < 2) return;
    // A region made from zero rectangles is empty, so as the input shape no pixel of the window
    // takes input; the region is only needed for the request that sets the shape.
    const xcb_xfixes_region_t nowhere = xcb_generate_id(connection);
    xcb_xfixes_create_region(connection, nowhere, 0, nullptr);
    xcb_xfixes_set_window_shape_region(connection, window, 2 /* ShapeInput */, 0, 0, nowhere);
    xcb_xfixes_destroy_region(connection, nowhere);
}

}  // namespace

RootBackgroundWindow::RootBackgroundWindow(xcb_connection_t* connection, xcb_render_pictformat_t format)
    : connection_(connection), format_(format) {}

std::unique_ptr<RootBackgroundWindow> RootBackgroundWindow::make(xcb_connection_t* connection,
                                                                 const xcb_screen_t* screen,
                                                                 xcb_render_pictformat_t format, const Rect& area) {
    // Composite is what lets the window's pixmap be named, and an empty area would ask X for a
    // window of zero size.
    if (!xcb_get_extension_data(connection, &xcb_composite_id)->present || area.isEmpty()) return nullptr;
    std::unique_ptr<RootBackgroundWindow> made(new RootBackgroundWindow(connection, format));
    made->area_ = area;
    made->window_ = xcb_generate_id(connection);
    // Values follow the mask's bit order: the background pixmap (ParentRelative, so the root's
    // background shows in it) comes before override-redirect 1, which keeps window managers from
    // framing or moving it.
    const uint32_t values[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE, 1};
    // Checked, so a failure is known here rather than arriving later as an error event.
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_create_window_checked(
                        connection, XCB_COPY_FROM_PARENT, made->window_, screen->root, int16_t(area.x), int16_t(area.y),
                        uint16_t(area.width), uint16_t(area.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                        XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values));
    if (error) {
        TAVIX_LOG("capture", error, "no window for the root's background (X error %d)", int(error->error_code));
        std::free(error);
        // Cleared so that the destructor does not destroy an id that never became a window.
        made->window_ = XCB_NONE;
        return nullptr;
    }
    // Redirected before it is shown: its pixels stay readable wherever other windows stand over it. Lowered
    // before it is shown too, so that it never appears over another window, even for a moment.
    xcb_composite_redirect_window(connection, made->window_, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    takeNoInput(connection, made->window_);
    const uint32_t bottom = XCB_STACK_MODE_BELOW;
    xcb_configure_window(connection, made->window_, XCB_CONFIG_WINDOW_STACK_MODE, &bottom);
    xcb_map_window(connection, made->window_);
    made->gc_ = xcb_generate_id(connection);
    const uint32_t noExposures = 0;
    // The GC only fills the test marks; with graphics exposures off it puts no GraphicsExpose or
    // NoExpose events on the connection.
    xcb_create_gc(connection, made->gc_, made->window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    made->nameContents();
    return made;
}

RootBackgroundWindow::~RootBackgroundWindow() {
    if (picture_ != XCB_NONE) xcb_render_free_picture(connection_, picture_);
    if (pixmap_ != XCB_NONE) xcb_free_pixmap(connection_, pixmap_);
    if (gc_ != XCB_NONE) xcb_free_gc(connection_, gc_);
    if (window_ != XCB_NONE) xcb_destroy_window(connection_, window_);
    xcb_flush(connection_);
}

// An unchanged area keeps the current pixmap, and an empty one is ignored, so the window keeps its
// last place.
void RootBackgroundWindow::placeAt(const Rect& area) {
    if (area == area_ || area.isEmpty()) return;
    area_ = area;
    // Values in mask order: x, y, width, height, then the stack mode, so each move also puts the
    // window back at the bottom; x and y go through int32_t so negative positions keep their sign
    // bits.
    const uint32_t values[] = {uint32_t(int32_t(area.x)), uint32_t(int32_t(area.y)), uint32_t(area.width),
                               uint32_t(area.height), XCB_STACK_MODE_BELOW};
    xcb_configure_window(connection_, window_,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_STACK_MODE,
                         values);
    nameContents();
}

// For each mark: fill the whole window with it, clear the window (zero width and height mean all
// of it) so the background is painted again, then read the top-left pixel from the pixmap. A
// background overwrites at least one mark. For example, a solid 0x00fe01 leaves the first mark but
// turns the second into 0x00fe01, which differs from it, so painted_ is set. A failed read stops
// the test and leaves painted_ false.
void RootBackgroundWindow::nameContents() {
    if (picture_ != XCB_NONE) xcb_render_free_picture(connection_, picture_);
    if (pixmap_ != XCB_NONE) xcb_free_pixmap(connection_, pixmap_);
    pixmap_ = xcb_generate_id(connection_);
    xcb_composite_name_window_pixmap(connection_, window_, pixmap_);
    picture_ = xcb_generate_id(connection_);
    xcb_render_create_picture(connection_, picture_, pixmap_, format_, 0, nullptr);
    painted_ = false;
    const xcb_rectangle_t all{0, 0, uint16_t(area_.width), uint16_t(area_.height)};
    for (const uint32_t mark : kUnpaintedMarks) {
        xcb_change_gc(connection_, gc_, XCB_GC_FOREGROUND, &mark);
        xcb_poly_fill_rectangle(connection_, window_, gc_, 1, &all);
        xcb_clear_area(connection_, 0, window_, 0, 0, 0, 0);
        const auto pixel =
            waitForReply(connection_, xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap_, 0, 0, 1, 1, ~0u),
                         xcb_get_image_reply);
        if (!pixel || xcb_get_image_data_length(pixel.get()) < 4) break;
        // The low three bytes of the little-endian 32-bit pixel; the fourth byte is dropped before
        // comparing.
        const uint32_t seen = *reinterpret_cast<const uint32_t*>(xcb_get_image_data(pixel.get())) & 0xffffff;
        if (seen != mark) {
            painted_ = true;
            break;
        }
    }
    if (!painted_) TAVIX_LOG("capture", info, "the root has no background to read beneath our windows");
}

// The clear is queued ahead of whatever the caller then asks of this picture on the same
// connection, and the server handles requests in order, so the read sees the background as it is
// now.
std::optional<xcb_render_picture_t> RootBackgroundWindow::picture() {
    if (!painted_) return std::nullopt;
    xcb_clear_area(connection_, 0, window_, 0, 0, 0, 0);
    return picture_;
}

}  // namespace tavix::x11
