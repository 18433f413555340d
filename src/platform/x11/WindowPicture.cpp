/*
 * Keeps one window's picture readable and copies it into pool images of a fixed size. watch checks
 * Composite, selects structure events, redirects the window, names its pixmap and creates a Damage
 * object, in that order. handleStructureEvent then names the pixmap again after a resize, map or
 * reparent, and tracks unmapping and destruction. grabInto reads the named pixmap through MIT-SHM,
 * straight into the output when sizes match, else through a staging image that is scaled or copied
 * to the top left with black around it.
 */
#include "platform/x11/WindowPicture.h"

#include "model/geometry/CaptureArea.h"
#include "platform/x11/XReply.h"

#include <libyuv/planar_functions.h>
#include <libyuv/scale_argb.h>
#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tavix::x11 {
namespace {

constexpr uint32_t kBlack = 0xff000000;

// Waits for the server's answer to a checked request; the error, if any, is freed here and only
// its presence is returned.
bool failed(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    std::free(error);
    return error != nullptr;
}

bool hasNamedPixmaps(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_composite_id);
    if (!extension || !extension->present) return false;
    // The client asks for 0.4 and the server answers with the version it speaks; naming a window's
    // pixmap needs 0.2, so 0.4 or 1.x pass and 0.1 fails.
    const auto version =
        waitForReply(connection, xcb_composite_query_version(connection, 0, 4), xcb_composite_query_version_reply);
    return version && (version->major_version > 0 || version->minor_version >= 2);
}

}  // namespace

std::expected<std::unique_ptr<WindowPicture>, std::string> WindowPicture::watch(xcb_connection_t* connection,
                                                                                xcb_window_t window, Fit fit) {
    if (!hasNamedPixmaps(connection))
        return std::unexpected(std::string("X 服务器不支持窗口合成（Composite 0.2），无法录制单个窗口"));
    const auto geometry = waitForReply(connection, xcb_get_geometry(connection, window), xcb_get_geometry_reply);
    if (!geometry) return std::unexpected(std::string("录制的窗口已不存在"));
    // Only depths whose pixels come back as 32 bits are accepted, matching the 4 bytes per pixel
    // of the pool images.
    if (geometry->depth != 24 && geometry->depth != 32)
        return std::unexpected(std::string("窗口的像素格式不受支持（需要 24 位或 32 位色）"));
    std::unique_ptr<WindowPicture> picture(new WindowPicture(connection, window, fit));
    // Structure events are selected before the pixmap is named, so a resize that comes after
    // naming still arrives as an event.
    const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    if (failed(connection, xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &events)))
        return std::unexpected(std::string("录制的窗口已不存在"));
    // Refused only when a compositing manager already redirects it; its pixmap can be named all the same.
    (void)failed(connection,
                 xcb_composite_redirect_window_checked(connection, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    // Fails for an unmapped window too, since nameAgain names nothing then.
    if (!picture->nameAgain()) return std::unexpected(std::string("无法读取录制窗口的画面"));
    picture->damage_ = xcb_generate_id(connection);
    if (failed(connection, xcb_damage_create_checked(connection, picture->damage_, window,
                                                     XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES))) {
        // Cleared so the destructor does not destroy an ID the server never created.
        picture->damage_ = XCB_NONE;
        return std::unexpected(std::string("无法监视窗口画面变化"));
    }
    return picture;
}

WindowPicture::~WindowPicture() {
    if (pixmap_ != XCB_NONE) xcb_free_pixmap(connection_, pixmap_);
    // After a DestroyNotify the window is gone, so no requests about it are sent.
    if (!closed_) {
        if (damage_ != XCB_NONE) xcb_damage_destroy(connection_, damage_);
        xcb_composite_unredirect_window(connection_, window_, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    }
    xcb_flush(connection_);
}

bool WindowPicture::nameAgain() {
    // Both requests go out before either reply is awaited, so they share one round trip.
    const auto attributesCookie = xcb_get_window_attributes(connection_, window_);
    const auto geometryCookie = xcb_get_geometry(connection_, window_);
    const auto attributes = waitForReply(connection_, attributesCookie, xcb_get_window_attributes_reply);
    const auto geometry = waitForReply(connection_, geometryCookie, xcb_get_geometry_reply);
    if (!attributes || !geometry) return false;
    widthPx_ = geometry->width;
    heightPx_ = geometry->height;
    borderPx_ = geometry->border_width;
    mapped_ = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    if (!mapped_) return false;  // an unviewable window has no pixmap to name
    const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
    // The old pixmap is freed only after the new one is named, so a failed naming leaves the last
    // good one in use.
    if (failed(connection_, xcb_composite_name_window_pixmap_checked(connection_, window_, pixmap))) return false;
    if (pixmap_ != XCB_NONE) xcb_free_pixmap(connection_, pixmap_);
    pixmap_ = pixmap;
    return true;
}

bool WindowPicture::handleStructureEvent(const xcb_generic_event_t* event) {
    // Masking off the top bit treats events sent by other clients like ones the server generated.
    switch (event->response_type & 0x7f) {
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            if (configure->window != window_) return false;
            if (configure->width == widthPx_ && configure->height == heightPx_ && configure->border_width == borderPx_)
                return false;  // moved only: the picture is the same
            nameAgain();
            return true;
        }
        case XCB_MAP_NOTIFY:
            if (reinterpret_cast<const xcb_map_notify_event_t*>(event)->window != window_) return false;
            nameAgain();
            return true;
        case XCB_REPARENT_NOTIFY:
            if (reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window != window_) return false;
            nameAgain();
            return true;
        case XCB_UNMAP_NOTIFY:
            // Only the flag changes; the named pixmap is kept until a map names a new one.
            if (reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window == window_) mapped_ = false;
            return false;
        case XCB_DESTROY_NOTIFY:
            if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == window_) closed_ = true;
            return false;
        default:
            return false;
    }
}

double WindowPicture::scale() const {
    // The window's size in points, compared with the output's: widthPx_ 1600 at 2 pixels per point
    // is 800 points against bufferPoints.
    return fittedWindowScale({widthPx_ / fit_.pixelsPerPoint, heightPx_ / fit_.pixelsPerPoint}, fit_.bufferPoints);
}

Rect WindowPicture::contentRect() const {
    const double s = scale();
    return {0, 0, widthPx_ / fit_.pixelsPerPoint * s, heightPx_ / fit_.pixelsPerPoint * s};
}

std::expected<void, std::string> WindowPicture::grab(xcb_shm_seg_t segment, int width, int height) {
    xcb_generic_error_t* error = nullptr;
    // The named pixmap includes the border, so reading starts borderPx_ in from its corner, at the
    // content.
    const XReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        connection_,
        xcb_shm_get_image(connection_, pixmap_, int16_t(borderPx_), int16_t(borderPx_), uint16_t(width),
                          uint16_t(height), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0),
        &error));
    if (reply) return {};
    // Code 0 stands for a failed reply that came with no X error.
    const int code = error ? error->error_code : 0;
    std::free(error);
    return std::unexpected("window grab failed with X error " + std::to_string(code));
}

std::expected<void, std::string> WindowPicture::grabInto(ShmImagePool& pool, int index) {
    // Reached when the window has never been mapped since watch, or its size reads as zero.
    if (pixmap_ == XCB_NONE || widthPx_ <= 0 || heightPx_ <= 0)
        return std::unexpected(std::string("the window has no picture"));
    const int outWidth = pool.width(), outHeight = pool.height();
    const double s = scale();
    // The window's pixels taken, and the part of the output they fill.
    const int sourceWidth = s < 1 ? widthPx_ : std::min(widthPx_, outWidth);
    const int sourceHeight = s < 1 ? heightPx_ : std::min(heightPx_, outHeight);
    // Example: window 600 x 500, output 800 x 600 and s at least 1 give a source of 600 x 500, so
    // the direct path is skipped and staging is used.
    if (sourceWidth == outWidth && sourceHeight == outHeight && s >= 1)
        return grab(pool.segment(index), outWidth, outHeight);  // fits as it is: straight into the output

    // The staging image is only replaced when it holds fewer pixels than this grab, so a window
    // that shrinks keeps the larger one and reads into it packed at sourceWidth.
    if (!staging_ || staging_->width() * staging_->height() < sourceWidth * sourceHeight) {
        staging_.reset();
        auto made = ShmImagePool::create(connection_, sourceWidth, sourceHeight, 1);
        if (!made) return std::unexpected(made.error());
        staging_ = std::move(*made);
        // The single image stays taken, so the pool never hands it out again.
        staging_->acquire();  // the one image is the staging area for good
    }
    if (auto grabbed = grab(staging_->segment(0), sourceWidth, sourceHeight); !grabbed) return grabbed;

    uint8_t* out = pool.pixels(index);
    const int outStride = outWidth * 4;
    // Example: with s = 0.8, a 1000 x 800 window is placed as 800 x 640; the clamp keeps at least
    // 1 pixel and never more than the output.
    const int placedWidth = s < 1 ? std::clamp(int(std::lround(widthPx_ * s)), 1, outWidth) : sourceWidth;
    const int placedHeight = s < 1 ? std::clamp(int(std::lround(heightPx_ * s)), 1, outHeight) : sourceHeight;
    if (s < 1)
        libyuv::ARGBScale(staging_->pixels(0), sourceWidth * 4, sourceWidth, sourceHeight, out, outStride, placedWidth,
                          placedHeight, libyuv::kFilterBox);
    else
        libyuv::ARGBCopy(staging_->pixels(0), sourceWidth * 4, out, outStride, placedWidth, placedHeight);
    // In the 600 x 500 example this blackens the strip from x 600, 200 wide and 500 tall.
    if (placedWidth < outWidth)
        libyuv::ARGBRect(out, outStride, placedWidth, 0, outWidth - placedWidth, placedHeight, kBlack);
    // Then the full-width band from y 500, 100 tall, finishing the 800 x 600 output.
    if (placedHeight < outHeight)
        libyuv::ARGBRect(out, outStride, 0, placedHeight, outWidth, outHeight - placedHeight, kBlack);
    return {};
}

}  // namespace tavix::x11
