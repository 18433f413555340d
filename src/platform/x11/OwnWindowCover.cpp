#include "platform/x11/OwnWindowCover.h"

#include "base/concurrency/HostClock.h"
#include "base/log/Log.h"
#include "platform/x11/DesktopOnlyStill.h"
#include "platform/x11/DesktopStill.h"
#include "platform/x11/WindowProperties.h"
#include "platform/x11/XReply.h"

#include <QImage>
#include <QRectF>
#include <libyuv/planar_functions.h>
#include <xcb/composite.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace tavix::x11 {
namespace {

// How long the list of our windows is trusted without a map or unmap: a window registered or given
// our process ID while already shown is found within this time.
constexpr double kOursRereadSeconds = 1.0;

// Deepest parent chain walked from one of our windows up to its top-level (a window manager's frame
// adds one or two levels).
constexpr int kMaxAncestors = 8;

Rect intersection(const Rect& a, const Rect& b) {
    const double x = std::max(a.minX(), b.minX()), y = std::max(a.minY(), b.minY());
    return {x, y, std::max(0.0, std::min(a.maxX(), b.maxX()) - x), std::max(0.0, std::min(a.maxY(), b.maxY()) - y)};
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.minX() >= outer.minX() && inner.minY() >= outer.minY() && inner.maxX() <= outer.maxX() &&
           inner.maxY() <= outer.maxY();
}

// The child of the root that holds `window`, or nothing when it is gone.
std::optional<xcb_window_t> topLevelOf(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window) {
    for (int depth = 0; depth < kMaxAncestors; ++depth) {
        const auto tree = waitForReply(connection, xcb_query_tree(connection, window), xcb_query_tree_reply);
        if (!tree) return std::nullopt;
        if (tree->parent == root) return window;
        if (tree->parent == XCB_WINDOW_NONE) return std::nullopt;  // the root itself
        window = tree->parent;
    }
    return std::nullopt;
}

struct Child {
    xcb_window_t window;
    Rect outer;  // root pixels, border included
    xcb_visualid_t visual;
    bool shown;  // viewable and drawn (not input-only)
};

// The root's children bottom to top with their areas; those that vanish meanwhile are left out.
std::vector<Child> rootChildren(xcb_connection_t* connection, xcb_window_t root) {
    const auto tree = waitForReply(connection, xcb_query_tree(connection, root), xcb_query_tree_reply);
    if (!tree) return {};
    const xcb_window_t* windows = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    std::vector<std::pair<xcb_get_window_attributes_cookie_t, xcb_get_geometry_cookie_t>> cookies;
    cookies.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        cookies.emplace_back(xcb_get_window_attributes(connection, windows[i]),
                             xcb_get_geometry(connection, windows[i]));
    std::vector<Child> children;
    for (int i = 0; i < count; ++i) {
        const auto attributes = waitForReply(connection, cookies[size_t(i)].first, xcb_get_window_attributes_reply);
        const auto geometry = waitForReply(connection, cookies[size_t(i)].second, xcb_get_geometry_reply);
        if (!attributes || !geometry) continue;
        const double border = 2.0 * geometry->border_width;
        children.push_back(
            {windows[i],
             {double(geometry->x), double(geometry->y), geometry->width + border, geometry->height + border},
             attributes->visual,
             attributes->map_state == XCB_MAP_STATE_VIEWABLE && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT});
    }
    return children;
}

// Whether a compositing manager owns the first screen (_NET_WM_CM_S0).
bool compositorRuns(xcb_connection_t* connection) {
    const auto atom =
        waitForReply(connection, xcb_intern_atom(connection, 0, 13, "_NET_WM_CM_S0"), xcb_intern_atom_reply);
    if (!atom) return false;
    const auto owner =
        waitForReply(connection, xcb_get_selection_owner(connection, atom->atom), xcb_get_selection_owner_reply);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

xcb_render_picture_t makePicture(xcb_connection_t* connection, xcb_drawable_t drawable, xcb_render_pictformat_t format,
                                 bool tiled = false) {
    const xcb_render_picture_t picture = xcb_generate_id(connection);
    const uint32_t repeat = XCB_RENDER_REPEAT_NORMAL;
    xcb_render_create_picture(connection, picture, drawable, format, tiled ? XCB_RENDER_CP_REPEAT : 0,
                              tiled ? &repeat : nullptr);
    return picture;
}

void freePicture(xcb_connection_t* connection, xcb_render_picture_t& picture) {
    if (picture != XCB_NONE) xcb_render_free_picture(connection, picture);
    picture = XCB_NONE;
}

// The window a structure event of the root's children is about (the first field after the event window).
std::optional<xcb_window_t> structureEventWindow(const xcb_generic_event_t* event) {
    switch (event->response_type & 0x7f) {
        case XCB_DESTROY_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_MAP_NOTIFY:
        case XCB_REPARENT_NOTIFY:
        case XCB_CONFIGURE_NOTIFY:
        case XCB_GRAVITY_NOTIFY:
        case XCB_CIRCULATE_NOTIFY:
            // Each of these events holds the event window, then the window it is about.
            return reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
        default:
            return std::nullopt;
    }
}

}  // namespace

OwnWindowCover::OwnWindowCover(xcb_connection_t* connection, const xcb_screen_t* screen, const OwnWindows& ownWindows,
                               Rect grabArea)
    : connection_(connection), screen_(screen), ownWindows_(ownWindows), grabArea_(grabArea) {}

OwnWindowCover::~OwnWindowCover() {
    forgetLayers();
    for (const auto& [window, damage] : watched_) {
        xcb_damage_destroy(connection_, damage);
        xcb_composite_unredirect_window(connection_, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    }
    freePicture(connection_, scratchPicture_);
    freePicture(connection_, stillPicture_);
    if (scratch_ != XCB_NONE) xcb_free_pixmap(connection_, scratch_);
    if (still_ != XCB_NONE) xcb_free_pixmap(connection_, still_);
    if (gc_ != XCB_NONE) xcb_free_gc(connection_, gc_);
    xcb_flush(connection_);
}

bool OwnWindowCover::start() {
    formats_ = RenderFormats::query(connection_, screen_);
    if (!formats_ || !formats_->forDepth(screen_->root_depth)) {
        TAVIX_LOG("capture", error, "the X display has no Render: Tavix's own windows stay in the picture");
        return false;
    }
    const auto atom =
        waitForReply(connection_, xcb_intern_atom(connection_, 0, 13, "_XROOTPMAP_ID"), xcb_intern_atom_reply);
    if (atom) rootPixmapAtom_ = atom->atom;
    compositor_ = compositorRuns(connection_);
    if (compositor_) reach_ = kCompositorShadowReach;
    // Copies must not send exposure events back: nobody reads them.
    gc_ = xcb_generate_id(connection_);
    const uint32_t noExposures = 0;
    xcb_create_gc(connection_, gc_, screen_->root, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // The root's children come, go and move; a new wallpaper is a new _XROOTPMAP_ID.
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, screen_->root, XCB_CW_EVENT_MASK, &events);
    lookAgain();
    return true;
}

bool OwnWindowCover::handleStructureEvent(const xcb_generic_event_t* event) {
    // Our root background windows come and move with our windows: nothing the picture shows.
    if (const std::optional<xcb_window_t> window = structureEventWindow(event); window && isRootBackground(*window))
        return false;
    switch (event->response_type & 0x7f) {
        case XCB_DESTROY_NOTIFY:
            // The server dropped its damage object and redirection with it.
            watched_.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
            [[fallthrough]];
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_REPARENT_NOTIFY:
            oursStale_ = true;  // a window of ours may have come or gone
            [[fallthrough]];
        case XCB_CONFIGURE_NOTIFY:
        case XCB_CIRCULATE_NOTIFY:
        case XCB_GRAVITY_NOTIFY:
            stale_ = true;
            return true;
        case XCB_PROPERTY_NOTIFY: {
            const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (property->window != screen_->root || property->atom != rootPixmapAtom_ ||
                rootPixmapAtom_ == XCB_ATOM_NONE)
                return false;
            stale_ = true;  // the wallpaper beneath our windows is another pixmap now
            // Or none: a compositing manager paints its own background instead, which only the screen shows.
            if (property->state == XCB_PROPERTY_DELETE && compositor_) {
                desktopRetakes_.clear();
                for (const double wait : kDesktopRetakeWaits) desktopRetakes_.push_back(hostNow() + wait);
            }
            return true;
        }
        default:
            return false;
    }
}

bool OwnWindowCover::hides(const xcb_rectangle_t& rootRect) const {
    const Rect rect{double(rootRect.x), double(rootRect.y), double(rootRect.width), double(rootRect.height)};
    return std::any_of(covered_.begin(), covered_.end(),
                       [&](const Covered& covered) { return inside(rect, covered.ownWindow); });
}

bool OwnWindowCover::desktopRetakeDue() const {
    return !desktopRetakes_.empty() && hostNow() >= desktopRetakes_.front();
}

bool OwnWindowCover::beneathChanged(const xcb_damage_notify_event_t& event) const {
    const Rect rect{double(event.geometry.x + event.area.x), double(event.geometry.y + event.area.y),
                    double(event.area.width), double(event.area.height)};
    return std::any_of(covered_.begin(), covered_.end(), [&](const Covered& covered) {
        return !intersection(rect, covered.area).isEmpty() &&
               std::any_of(covered.layers.begin(), covered.layers.end(),
                           [&](const Layer& layer) { return layer.window == event.drawable; });
    });
}

void OwnWindowCover::forgetLayers() {
    for (Covered& covered : covered_)
        for (Layer& layer : covered.layers) {
            freePicture(connection_, layer.picture);
            xcb_free_pixmap(connection_, layer.pixmap);
        }
    covered_.clear();
    freePicture(connection_, wallpaper_);
}

void OwnWindowCover::watchBeneath(xcb_window_t window) {
    if (watched_.contains(window)) return;
    // Refused only when a compositing manager already redirects it; its pixmap can be named all the same.
    std::free(xcb_request_check(
        connection_, xcb_composite_redirect_window_checked(connection_, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC)));
    const xcb_damage_damage_t damage = xcb_generate_id(connection_);
    xcb_damage_create(connection_, damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    watched_.emplace(window, damage);
}

void OwnWindowCover::lookAgain() {
    stale_ = false;
    forgetLayers();
    findCovered();
    placeRootBackgrounds();
    if (!covered_.empty()) findWallpaper();
}

void OwnWindowCover::findCovered() {
    const xcb_window_t root = screen_->root;
    if (oursStale_) {
        // The window list is the costly part; moves and restacking only need the root's children.
        oursStale_ = false;
        oursReadAt_ = hostNow();
        ourTopLevels_.clear();
        for (const uint32_t id : ownWindows_.windowIDs())
            if (const auto top = topLevelOf(connection_, root, id)) ourTopLevels_.insert(*top);
    }
    if (ourTopLevels_.empty()) return;
    const std::set<xcb_window_t>& ourTopLevels = ourTopLevels_;

    const std::vector<Child> children = rootChildren(connection_, root);
    for (const Child& own : children) {
        if (!own.shown || !ourTopLevels.contains(own.window)) continue;
        const Rect reach{own.outer.x - reach_, own.outer.y - reach_, own.outer.width + 2 * reach_,
                         own.outer.height + 2 * reach_};
        Covered covered{reach, intersection(reach, grabArea_), {}};
        if (covered.area.isEmpty()) continue;
        // What the screen would show there without our windows: the others beneath ours and, over them,
        // those stacked above ours (a focused full-screen window, say), bottom to top, whatever their depth.
        for (const Child& other : children) {
            if (!other.shown || ourTopLevels.contains(other.window) || isRootBackground(other.window) ||
                intersection(other.outer, covered.area).isEmpty())
                continue;
            const std::optional<xcb_render_pictformat_t> format = formats_->forVisual(other.visual);
            if (!format) continue;
            watchBeneath(other.window);
            const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
            xcb_composite_name_window_pixmap(connection_, other.window, pixmap);
            // A compositing manager lays a window with alpha over what is beneath it; the server alone shows
            // its colours as they are.
            const uint8_t op =
                compositor_ && formats_->hasAlpha(*format) ? XCB_RENDER_PICT_OP_OVER : XCB_RENDER_PICT_OP_SRC;
            covered.layers.push_back(
                {other.window, pixmap, makePicture(connection_, pixmap, *format), op, other.outer});
        }
        covered_.push_back(std::move(covered));
    }
}

void OwnWindowCover::placeRootBackgrounds() {
    // A compositing manager paints the desktop itself, from the wallpaper properties or its own background.
    const size_t wanted = compositor_ ? 0 : covered_.size();
    if (rootBackgrounds_.size() > wanted) rootBackgrounds_.resize(wanted);
    const std::optional<xcb_render_pictformat_t> format = formats_->forDepth(screen_->root_depth);
    for (size_t i = 0; i < wanted && format; ++i) {
        if (i == rootBackgrounds_.size())
            rootBackgrounds_.push_back(RootBackgroundWindow::make(connection_, screen_, *format, covered_[i].area));
        else if (rootBackgrounds_[i])
            rootBackgrounds_[i]->placeAt(covered_[i].area);
    }
}

bool OwnWindowCover::isRootBackground(xcb_window_t window) const {
    return std::any_of(rootBackgrounds_.begin(), rootBackgrounds_.end(),
                       [&](const auto& background) { return background && background->window() == window; });
}

void OwnWindowCover::findWallpaper() {
    if (rootPixmapAtom_ == XCB_ATOM_NONE) return;
    const auto property =
        waitForReply(connection_, requestProperty(connection_, screen_->root, rootPixmapAtom_), xcb_get_property_reply);
    if (!property || property->type != XCB_ATOM_PIXMAP) return;
    const std::vector<uint32_t> values = valuesProperty(property.get());
    if (values.empty()) return;
    // A setter's pixmap of any depth Render can read; one that is gone counts as none.
    const auto geometry = waitForReply(connection_, xcb_get_geometry(connection_, values[0]), xcb_get_geometry_reply);
    if (!geometry) return;
    const std::optional<xcb_render_pictformat_t> format = formats_->forDepth(geometry->depth);
    if (!format) return;
    wallpaper_ = makePicture(connection_, values[0], *format, true);
}

bool OwnWindowCover::ensureScratch(int width, int height) {
    if (scratch_ != XCB_NONE && width <= scratchWidth_ && height <= scratchHeight_) return true;
    freePicture(connection_, scratchPicture_);
    if (scratch_ != XCB_NONE) xcb_free_pixmap(connection_, scratch_);
    staging_.reset();
    scratchWidth_ = std::max(width, scratchWidth_);
    scratchHeight_ = std::max(height, scratchHeight_);
    scratch_ = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, screen_->root_depth, scratch_, screen_->root, uint16_t(scratchWidth_),
                      uint16_t(scratchHeight_));
    auto made = ShmImagePool::create(connection_, scratchWidth_, scratchHeight_, 1);
    if (!made) {
        TAVIX_LOG("capture", error, "cannot leave our windows out of the picture: %s", made.error().c_str());
        xcb_free_pixmap(connection_, scratch_);
        scratch_ = XCB_NONE;
        scratchWidth_ = scratchHeight_ = 0;
        return false;
    }
    staging_ = std::move(*made);
    staging_->acquire();  // the one image is the staging area for good
    scratchPicture_ = makePicture(connection_, scratch_, *formats_->forDepth(screen_->root_depth));
    return true;
}

void OwnWindowCover::retakeDesktop() {
    const double now = hostNow();
    std::erase_if(desktopRetakes_, [now](double due) { return due <= now; });
    const xcb_window_t root = screen_->root;
    const int width = screen_->width_in_pixels, height = screen_->height_in_pixels;
    const auto image = waitForReply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root, 0, 0, uint16_t(width), uint16_t(height), ~0u),
        xcb_get_image_reply);
    if (!image || xcb_get_image_data_length(image.get()) < width * height * 4) {
        TAVIX_LOG("capture", error, "cannot take the desktop beneath our windows again");
        return;
    }
    QImage desktop(width, height, QImage::Format_RGB32);
    const uint8_t* data = xcb_get_image_data(image.get());
    for (int row = 0; row < height; ++row)
        std::copy_n(data + size_t(row) * size_t(width) * 4, size_t(width) * 4, desktop.scanLine(row));
    // Every window on it, ours and the others (those may be gone when the still is shown), with the
    // compositor's shadow around.
    std::vector<QRect> windows;
    for (const Child& child : rootChildren(connection_, root))
        if (child.shown)
            windows.push_back(QRectF(child.outer.x - kCompositorShadowReach, child.outer.y - kCompositorShadowReach,
                                     child.outer.width + 2 * kCompositorShadowReach,
                                     child.outer.height + 2 * kCompositorShadowReach)
                                  .toAlignedRect());
    keepDesktopOnly(desktop, windows);
    keepDesktopStill(std::move(desktop));
}

void OwnWindowCover::uploadStill() {
    const std::optional<DesktopStill> still = desktopStill();
    const uint64_t serial = still ? still->serial : 0;
    if (serial == stillSerial_) return;
    stillSerial_ = serial;
    if (!still || still->pixels.width() != stillWidth_ || still->pixels.height() != stillHeight_) {
        freePicture(connection_, stillPicture_);
        if (still_ != XCB_NONE) xcb_free_pixmap(connection_, still_);
        still_ = XCB_NONE;
        stillWidth_ = stillHeight_ = 0;
    }
    if (!still || still->pixels.format() != QImage::Format_RGB32) return;
    const QImage& image = still->pixels;
    if (still_ == XCB_NONE) {
        still_ = xcb_generate_id(connection_);
        stillWidth_ = image.width();
        stillHeight_ = image.height();
        xcb_create_pixmap(connection_, screen_->root_depth, still_, screen_->root, uint16_t(stillWidth_),
                          uint16_t(stillHeight_));
        stillPicture_ = makePicture(connection_, still_, *formats_->forDepth(screen_->root_depth));
    }
    // In bands of rows that each fit one request.
    const size_t rowBytes = size_t(stillWidth_) * 4;
    const size_t requestBytes = size_t(xcb_get_maximum_request_length(connection_)) * 4 - 64;
    const int bandRows = std::max(1, int(std::min<size_t>(requestBytes / rowBytes, size_t(stillHeight_))));
    for (int top = 0; top < stillHeight_; top += bandRows) {
        const int rows = std::min(bandRows, stillHeight_ - top);
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, still_, gc_, uint16_t(stillWidth_), uint16_t(rows), 0,
                      int16_t(top), 0, screen_->root_depth, uint32_t(rowBytes * size_t(rows)),
                      image.constScanLine(top));
    }
}

void OwnWindowCover::paint(uint8_t* pixels, int stride) {
    if (!formats_) return;
    if (hostNow() - oursReadAt_ > kOursRereadSeconds) stale_ = oursStale_ = true;
    if (desktopRetakeDue()) retakeDesktop();
    if (stale_) lookAgain();
    if (!covered_.empty()) uploadStill();
    for (size_t index = 0; index < covered_.size(); ++index) {
        const Covered& covered = covered_[index];
        const int x = int(covered.area.x), y = int(covered.area.y);
        const int width = int(covered.area.width), height = int(covered.area.height);
        if (!ensureScratch(width, height)) return;
        const xcb_rectangle_t all{0, 0, uint16_t(width), uint16_t(height)};
        xcb_render_fill_rectangles(connection_, XCB_RENDER_PICT_OP_SRC, scratchPicture_, {0, 0, 0, 0xffff}, 1, &all);
        // The desktop: the root's own background where it can be read; else the wallpaper tiles the root; else
        // the still covers it from its origin, parts outside it stay black.
        RootBackgroundWindow* rootBackground =
            index < rootBackgrounds_.size() ? rootBackgrounds_[index].get() : nullptr;
        if (const auto background = rootBackground ? rootBackground->picture() : std::nullopt) {
            xcb_render_composite(connection_, XCB_RENDER_PICT_OP_SRC, *background, XCB_NONE, scratchPicture_, 0, 0, 0,
                                 0, 0, 0, uint16_t(width), uint16_t(height));
        } else if (wallpaper_ != XCB_NONE) {
            xcb_render_composite(connection_, XCB_RENDER_PICT_OP_SRC, wallpaper_, XCB_NONE, scratchPicture_, int16_t(x),
                                 int16_t(y), 0, 0, 0, 0, uint16_t(width), uint16_t(height));
        } else if (stillPicture_ != XCB_NONE) {
            const Rect part = intersection(covered.area, {0, 0, double(stillWidth_), double(stillHeight_)});
            if (!part.isEmpty())
                xcb_render_composite(connection_, XCB_RENDER_PICT_OP_SRC, stillPicture_, XCB_NONE, scratchPicture_,
                                     int16_t(part.x), int16_t(part.y), 0, 0, int16_t(part.x - x), int16_t(part.y - y),
                                     uint16_t(part.width), uint16_t(part.height));
        }
        // Each window only within its own area: beyond it Render reads nothing, which Src would paint.
        for (const Layer& layer : covered.layers) {
            const Rect part = intersection(covered.area, layer.outer);
            if (part.isEmpty()) continue;
            xcb_render_composite(connection_, layer.op, layer.picture, XCB_NONE, scratchPicture_,
                                 int16_t(part.x - layer.outer.x), int16_t(part.y - layer.outer.y), 0, 0,
                                 int16_t(part.x - x), int16_t(part.y - y), uint16_t(part.width), uint16_t(part.height));
        }
        xcb_generic_error_t* error = nullptr;
        const XReply<xcb_shm_get_image_reply_t> reply(
            xcb_shm_get_image_reply(connection_,
                                    xcb_shm_get_image(connection_, scratch_, 0, 0, uint16_t(width), uint16_t(height),
                                                      ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, staging_->segment(0), 0),
                                    &error));
        if (!reply) {
            TAVIX_LOG("capture", error, "cannot read what lies beneath our window (X error %d)",
                      error ? int(error->error_code) : 0);
            std::free(error);
            continue;
        }
        uint8_t* target = pixels + size_t(y - int(grabArea_.y)) * size_t(stride) + size_t(x - int(grabArea_.x)) * 4;
        libyuv::ARGBCopy(staging_->pixels(0), width * 4, target, stride, width, height);
    }
}

}  // namespace tavix::x11
