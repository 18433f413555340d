/*
 * Runs a screen stream on a serial queue. start checks the server and the settings, makes an image
 * pool the size of the area, and sets up either a watched window or a Damage on the root plus a
 * cover for our own windows. It then installs all of this on the queue and starts a timer at the
 * stream's rate. Each tick reads pending X events, follows the recorded monitor when a display is
 * named, and sends one frame: complete, idle or missed. end stops the stream from inside the
 * queue; stop does it from outside and drops the handlers.
 */
#include "platform/x11/ScreenGrabber.h"

#include "base/concurrency/HostClock.h"
#include "base/concurrency/SerialQueue.h"
#include "base/log/Log.h"
#include "platform/x11/OwnWindowCover.h"
#include "platform/x11/RandrMonitors.h"
#include "platform/x11/ShmImagePool.h"
#include "platform/x11/WindowPicture.h"
#include "platform/x11/X11WindowSystem.h"
#include "platform/x11/XConnection.h"
#include "platform/x11/XReply.h"

#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/randr.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace tavix::x11 {
namespace {

// How late a tick may run; the queue wakes on the deadline itself.
constexpr double kTickLeewaySeconds = 0.002;
// A full image pool (the frames' receiver is behind) or a window that cannot be read is logged on the
// first tick and then once per this many ticks, so a long stall does not flood the log.
constexpr int64_t kPoolFullLogInterval = 60;

// CRTC, output and resource changes all arrive as RRNotify with a subtype, so readEvents needs
// only that code and ScreenChangeNotify.
constexpr uint16_t kRandrEvents = XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                  XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE | XCB_RANDR_NOTIFY_MASK_RESOURCE_CHANGE;

// Reasons handed to onStop and written to the log by end.
const char* const kConnectionLost = "与 X 服务器的连接已断开";
const char* const kMonitorGone = "录制的显示器已断开连接";
const char* const kWindowClosed = "录制的窗口已关闭";

// An area at 1920,0 that is 2560 by 1440 reads "1920,0" here and "2560×1440" in sizeText.
std::string placeText(const ScreenGrabber::Area& area) { return std::to_string(area.x) + "," + std::to_string(area.y); }
std::string sizeText(const ScreenGrabber::Area& area) {
    return std::to_string(area.width) + "×" + std::to_string(area.height);
}

// Half-open intervals, so rectangles that only touch do not overlap: with area x 0 and width 1920
// and a rect at x 1920, max is 1920 and min is 1920, and 1920 < 1920 is false.
bool overlaps(const ScreenGrabber::Area& area, const xcb_rectangle_t& rect) {
    return rect.width > 0 && rect.height > 0 &&
           std::max<int>(area.x, rect.x) < std::min(area.x + area.width, rect.x + rect.width) &&
           std::max<int>(area.y, rect.y) < std::min(area.y + area.height, rect.y + rect.height);
}

// Grabs are copied as they are: 32-bit little-endian pixels with 8-bit red, green and blue.
bool hasBgrxPixels(xcb_connection_t* connection, const xcb_screen_t* screen) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // LSB-first 32-bit pixels with red 0xff0000 lie in memory as B, G, R, X, which is what
    // ScreenImage promises.
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    bool thirtyTwoBits = false;
    // The root's depth must be stored in 32 bits per pixel, so depth 24 pads each pixel to four
    // bytes.
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == screen->root_depth) thirtyTwoBits = it.data->bits_per_pixel == 32;
    if (!thirtyTwoBits) return false;
    // A root visual that is not listed, or that has other masks, fails the check.
    for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem; xcb_depth_next(&depth))
        for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual))
            if (visual.data->visual_id == screen->root_visual)
                return visual.data->red_mask == 0xff0000 && visual.data->green_mask == 0xff00 &&
                       visual.data->blue_mask == 0xff;
    return false;
}

// MIT-SHM 1.2 is the first version with the descriptor-passing requests; any 2.x also passes.
bool hasShmWithDescriptors(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!extension || !extension->present) return false;
    const auto version = waitForReply(connection, xcb_shm_query_version(connection), xcb_shm_query_version_reply);
    return version && (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2));
}

// The Damage version must be asked before other Damage requests; a reply of any version is
// accepted.
bool hasDamage(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!extension || !extension->present) return false;
    return bool(waitForReply(connection, xcb_damage_query_version(connection, 1, 1), xcb_damage_query_version_reply));
}

}  // namespace

struct ScreenGrabber::State {
    std::unique_ptr<XConnection> connection;
    bool hasMonitors = false;
    std::unique_ptr<X11WindowSystem> windowSystem;
    std::unique_ptr<ProcessWindows> processWindows;  // our windows when the stream names none

    // Touched on the grab thread only (start installs them before the first tick).
    StreamSettings settings;
    FrameHandler onFrame;
    StopHandler onStop;
    std::shared_ptr<ShmImagePool> pool;
    // Damage's first event code plus DamageNotify, set by start; until then it can only match type
    // 0, which is checked first as an error.
    uint8_t damageNotify = 0;
    // Zero when the server has no RandR monitors, which turns off RandR matching in readEvents.
    uint8_t randrFirstEvent = 0;
    bool running = false;
    // The monitors are looked at on the first tick, for a change between the caller's reading and the start.
    bool monitorsChanged = true;
    // Since when the watched monitor is missing (host seconds), while it may still come back.
    std::optional<double> monitorMissingSince;
    // Keeps the first tick grabbing even when no damage has arrived yet.
    bool grabbedOnce = false;
    bool changed = false;
    // Counts every full-pool tick, so the log fires on counts 0, 60, 120 and so on.
    int64_t poolFullTicks = 0;
    int64_t windowGrabFailures = 0;
    std::unique_ptr<WindowPicture> window;  // a window stream's
    std::unique_ptr<OwnWindowCover> cover;  // an area stream's

    // Last member: it is stopped and joined first when the state goes away.
    SerialQueue queue{"tavix.grab"};

    xcb_connection_t* xcb() const { return connection->get(); }
    void tick();
    void readEvents();  // sets changed and monitorsChanged
    // How the watched monitor stands now: where it was (nothing else), at another place or size (that area), or
    // gone (no area).
    struct MonitorLook {
        bool stands = false;
        std::optional<Area> now;
    };
    MonitorLook lookAtMonitor() const;
    // After the monitors changed: the stream goes on, waits for its monitor to come back, or ends. False when it ended.
    bool followMonitor(double now);
    std::optional<int> takeImage();  // a free image, or nothing (logged) when all are held
    void grab(double pts);
    void grabWindow(double pts);
    void end(const std::string& reason);
};

std::expected<std::unique_ptr<ScreenGrabber>, std::string> ScreenGrabber::connect(const std::string& display) {
    // An empty display name is passed to open as null.
    auto connection = XConnection::open(display.empty() ? nullptr : display.c_str());
    if (!connection) return std::unexpected(connection.error());
    auto state = std::make_unique<State>();
    state->connection = std::move(*connection);
    state->hasMonitors = supportsRandrMonitors(state->xcb());
    state->windowSystem = std::make_unique<X11WindowSystem>(*state->connection);
    return std::unique_ptr<ScreenGrabber>(new ScreenGrabber(std::move(state)));
}

ScreenGrabber::ScreenGrabber(std::unique_ptr<State> state) : state_(std::move(state)) {}

ScreenGrabber::~ScreenGrabber() { stop(); }

DesktopLayout ScreenGrabber::layout() const { return state_->windowSystem->layout(); }

const WindowSystem& ScreenGrabber::windowSystem() const { return *state_->windowSystem; }

ScreenGrabber::Area ScreenGrabber::rootArea() const {
    const xcb_screen_t* screen = state_->connection->screen();
    return {0, 0, screen->width_in_pixels, screen->height_in_pixels};
}

// Checks run cheapest first and touch no state, so a refused start leaves the grabber as it was.
std::expected<void, std::string> ScreenGrabber::start(const StreamSettings& settings, FrameHandler onFrame,
                                                      StopHandler onStop) {
    State& s = *state_;
    xcb_connection_t* c = s.xcb();
    const Area root = rootArea();
    const Area& area = settings.area;
    // Only area streams must lie inside the root. With a 1920 by 1080 root, an area at 1000,0 of
    // width 1000 ends at 2000 and is refused.
    const bool insideRoot =
        area.x >= 0 && area.y >= 0 && area.x + area.width <= root.width && area.y + area.height <= root.height;
    if (settings.fps <= 0 || area.width <= 0 || area.height <= 0 || (!settings.window && !insideRoot))
        return std::unexpected(std::string("抓屏区域不在屏幕内"));
    if (!hasShmWithDescriptors(c)) return std::unexpected(std::string("X 服务器不支持共享内存抓屏（MIT-SHM 1.2）"));
    if (!hasDamage(c)) return std::unexpected(std::string("X 服务器不支持画面变化通知（DAMAGE）"));
    if (!hasBgrxPixels(c, s.connection->screen()))
        return std::unexpected(std::string("屏幕像素格式不受支持（需要 24 位真彩色）"));
    auto pool = ShmImagePool::create(c, area.width, area.height);
    if (!pool) return std::unexpected("无法分配抓屏共享内存：" + pool.error());

    std::unique_ptr<WindowPicture> window;
    std::unique_ptr<OwnWindowCover> cover;
    // A window stream reads the window through WindowPicture; an area stream reads the root and
    // watches it with Damage instead.
    if (settings.window) {
        auto watched = WindowPicture::watch(c, settings.window->windowID,
                                            {settings.window->bufferPoints, settings.window->pixelsPerPoint});
        if (!watched) return std::unexpected(watched.error());
        window = std::move(*watched);
    } else {
        const xcb_damage_damage_t damage = xcb_generate_id(c);
        if (xcb_generic_error_t* error = xcb_request_check(
                c,
                xcb_damage_create_checked(c, damage, s.connection->root(), XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES))) {
            std::free(error);
            return std::unexpected(std::string("无法监视屏幕画面变化"));
        }
        const OwnWindows* own = settings.ownWindows;
        // Without windows named by the caller, this process's own windows are the ones the cover
        // hides.
        if (!own) {
            s.processWindows = std::make_unique<ProcessWindows>(*s.windowSystem);
            own = s.processWindows.get();
        }
        if (xcb_get_extension_data(c, &xcb_composite_id)->present) {
            cover = std::make_unique<OwnWindowCover>(
                c, s.connection->screen(), *own,
                Rect{double(area.x), double(area.y), double(area.width), double(area.height)});
            // A cover that cannot start is dropped, and the grab then shows our windows.
            if (!cover->start()) cover.reset();
        } else {
            TAVIX_LOG("capture", error, "the X display has no Composite: Tavix's own windows stay in the picture");
        }
    }
    // RandR events are only asked for when the stream follows a display and the server lists
    // monitors.
    if (settings.displayID && s.hasMonitors) {
        xcb_randr_select_input(c, s.connection->root(), kRandrEvents);
        // A monitor added or removed with the screen's size kept (RandR's SetMonitor and DeleteMonitor) is told
        // only as a ConfigureNotify of the root; added to what this connection already hears there.
        const auto attributes =
            waitForReply(c, xcb_get_window_attributes(c, s.connection->root()), xcb_get_window_attributes_reply);
        // Setting the event mask replaces this client's whole mask on the root; when the read
        // fails only StructureNotify is set.
        const uint32_t events = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, s.connection->root(), XCB_CW_EVENT_MASK, &events);
    }
    // Sends the setup requests before the first tick polls for their events.
    xcb_flush(c);

    // sync waits for the block to run, so the references it captures stay valid and every field is
    // set before the timer can tick.
    s.queue.sync([&] {
        s.settings = settings;
        s.onFrame = std::move(onFrame);
        s.onStop = std::move(onStop);
        s.pool = std::move(*pool);
        s.window = std::move(window);
        s.cover = std::move(cover);
        s.damageNotify = xcb_get_extension_data(c, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
        s.randrFirstEvent = s.hasMonitors ? xcb_get_extension_data(c, &xcb_randr_id)->first_event : 0;
        s.running = true;
    });
    // The interval is 1/fps seconds, for example about 0.0333 s at 30 fps; the tick captures the
    // state, which outlives the queue's work because the queue is its last member.
    s.queue.startTimer(1.0 / settings.fps, kTickLeewaySeconds, [&s] { s.tick(); });
    return {};
}

// The timer is stopped first so no new tick starts, and sync waits for a running tick to finish.
// After stop returns, no handler is called. A second call finds running false and the handlers
// cleared, so it does nothing.
void ScreenGrabber::stop() {
    State& s = *state_;
    s.queue.stopTimer();
    s.queue.sync([&] {
        // Stopped before its monitor came back: the stream ended with its monitor.
        if (s.running && s.monitorMissingSince) s.end(kMonitorGone);
        s.running = false;
        s.onFrame = nullptr;
        s.onStop = nullptr;
    });
}

void ScreenGrabber::State::tick() {
    if (!running) return;
    // Checked before and after reading events, because polling is what finds a broken connection.
    if (xcb_connection_has_error(xcb())) return end(kConnectionLost);
    readEvents();
    if (xcb_connection_has_error(xcb())) return end(kConnectionLost);
    const double pts = hostNow();
    // The monitor is followed before grabbing, because the area may have moved off the screen.
    if (settings.displayID && !followMonitor(pts)) return;
    if (monitorMissingSince) {
        // Nothing is grabbed of a monitor that is away: its area may be off the screen now.
        onFrame(ScreenFrame{ScreenFrame::Status::idle, pts, nullptr, settings.contentRect});
        return;
    }
    if (window) {
        if (window->isClosed()) return end(kWindowClosed);
        // An unmapped window only sends idle ticks; a mapped one is grabbed on the first tick and
        // after that only when something changed.
        if (!window->isMapped() || (grabbedOnce && !changed)) {
            onFrame(ScreenFrame{ScreenFrame::Status::idle, pts, nullptr, window->contentRect()});
            return;
        }
        return grabWindow(pts);
    }
    // The cover can ask for a grab that no damage event announced.
    if (cover && cover->desktopRetakeDue()) changed = true;
    if (grabbedOnce && !changed) {
        onFrame(ScreenFrame{ScreenFrame::Status::idle, pts, nullptr, settings.contentRect});
        return;
    }
    grab(pts);
}

void ScreenGrabber::State::readEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(xcb())) {
        // Masking 0x7f drops the bit that marks events sent with SendEvent, so those match too.
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CONFIGURE_NOTIFY &&
            reinterpret_cast<xcb_configure_notify_event_t*>(event)->window == connection->root()) {
            monitorsChanged = true;
        } else if (type == damageNotify) {
            const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            // A window stream counts damage to its window only; root damage counts when it touches
            // the area and is not all hidden by the cover; damage to other drawables goes to the
            // cover.
            if (window)
                changed = changed || damage->drawable == window->window();
            else if (damage->drawable == connection->root())
                changed = changed || (overlaps(settings.area, damage->area) && !(cover && cover->hides(damage->area)));
            else if (cover)
                changed = changed || cover->beneathChanged(*damage);
        } else if (type >= XCB_KEY_PRESS && type <= XCB_MAPPING_NOTIFY) {
            if (window) changed = window->handleStructureEvent(event) || changed;
            if (cover) changed = cover->handleStructureEvent(event) || changed;
        } else if (randrFirstEvent && (type == randrFirstEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
                                       type == randrFirstEvent + XCB_RANDR_NOTIFY)) {
            monitorsChanged = true;
        } else if (type == 0) {
            TAVIX_LOG("capture", error, "X error %d in the screen grabber",
                      int(reinterpret_cast<xcb_generic_error_t*>(event)->error_code));
        }
        // Every polled event is freed, whether it was handled or not.
        std::free(event);
    }
}

// The first monitor with the stream's display ID decides. Without a monitorArea any place counts
// as standing. Example: wanted 1920,0 and 2560 by 1440, now at 0,0 with that size, gives {false,
// 0,0 2560 by 1440}.
ScreenGrabber::State::MonitorLook ScreenGrabber::State::lookAtMonitor() const {
    const std::vector<DesktopMonitor> monitors = readMonitors(xcb(), connection->root());
    const std::optional<Area>& wanted = settings.monitorArea;
    for (const DesktopMonitor& monitor : monitors) {
        if (monitor.displayID != settings.displayID) continue;
        const Area stands{int(monitor.pixels.x), int(monitor.pixels.y), int(monitor.pixels.width),
                          int(monitor.pixels.height)};
        if (!wanted || stands == *wanted) return {true, stands};
        return {false, stands};
    }
    return {};
}

// std::exchange clears the flag, so one change is looked at once. Monitors are read only on a
// change or when the wait runs out, since reading them takes a round trip. A monitor away for the
// first time starts the wait. If it comes back at its place the stream resumes; anywhere else, or
// still away when the wait is over, the stream ends.
bool ScreenGrabber::State::followMonitor(double now) {
    const bool look = std::exchange(monitorsChanged, false);
    const bool waitOver = monitorMissingSince && now - *monitorMissingSince >= kMonitorReturnSeconds;
    if (!look && !waitOver) return true;
    const MonitorLook monitor = lookAtMonitor();
    if (monitor.stands) {
        if (monitorMissingSince) {
            TAVIX_LOG("capture", notice, "the recorded monitor is back where it was after %.3f s",
                      now - *monitorMissingSince);
            monitorMissingSince.reset();
            changed = true;  // what it showed meanwhile is grabbed anew
        }
        return true;
    }
    if (monitor.now) {
        // now without stands happens only when a monitorArea was wanted, so the dereference holds.
        end(monitorChangeReason(*settings.monitorArea, *monitor.now));
        return false;
    }
    if (waitOver) {
        end(kMonitorGone);
        return false;
    }
    if (!monitorMissingSince) {
        TAVIX_LOG("capture", notice, "the recorded monitor went away; waiting %.1f s for it to come back",
                  kMonitorReturnSeconds);
        monitorMissingSince = now;
    }
    return true;
}

std::optional<int> ScreenGrabber::State::takeImage() {
    const std::optional<int> index = pool->acquire();
    if (!index && poolFullTicks++ % kPoolFullLogInterval == 0)
        TAVIX_LOG("capture", error, "grab skipped: all %d screen images are still held", ShmImagePool::kCapacity);
    return index;
}

// changed is cleared only once an image is free, so a missed tick leaves it set and the next tick
// tries again.
void ScreenGrabber::State::grab(double pts) {
    const std::optional<int> index = takeImage();
    if (!index) {
        onFrame(ScreenFrame{ScreenFrame::Status::missed, pts, nullptr, settings.contentRect});
        return;
    }
    changed = false;
    const Area& a = settings.area;
    xcb_generic_error_t* error = nullptr;
    // Waiting for the reply means the pixels are in the segment at offset 0 when it returns; the
    // plane mask ~0u asks for every bit.
    const XReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        xcb(),
        xcb_shm_get_image(xcb(), connection->root(), int16_t(a.x), int16_t(a.y), uint16_t(a.width), uint16_t(a.height),
                          ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, pool->segment(*index), 0),
        &error));
    if (!reply) {
        // The image goes back to the pool before the stream ends, so it is not held with nothing
        // in it.
        pool->release(*index);
        const int code = error ? error->error_code : 0;
        std::free(error);
        if (xcb_connection_has_error(xcb())) return end(kConnectionLost);
        return end("抓取屏幕画面失败（X 错误 " + std::to_string(code) + "）");
    }
    // The row stride is width × 4 bytes, for example 7680 for 1920 pixels, since the segment holds
    // rows of packed 32-bit pixels.
    if (cover) cover->paint(pool->pixels(*index), a.width * 4);
    grabbedOnce = true;
    // share gives the frame its hold on the image; the pool gets it back once the last copy of the
    // frame is gone.
    onFrame(ScreenFrame{ScreenFrame::Status::complete, pts, pool->share(*index), settings.contentRect});
}

void ScreenGrabber::State::grabWindow(double pts) {
    const std::optional<int> index = takeImage();
    if (!index) {
        onFrame(ScreenFrame{ScreenFrame::Status::missed, pts, nullptr, window->contentRect()});
        return;
    }
    changed = false;
    if (auto grabbed = window->grabInto(*pool, *index); !grabbed) {
        pool->release(*index);
        if (xcb_connection_has_error(xcb())) return end(kConnectionLost);
        // Most often the window is going away and its DestroyNotify is on its way; else try again.
        if (windowGrabFailures++ % kPoolFullLogInterval == 0)
            TAVIX_LOG("capture", error, "window grab skipped: %s", grabbed.error().c_str());
        // Set again so the next tick retries; the tick is sent as idle, not missed, since no image
        // was held.
        changed = true;
        onFrame(ScreenFrame{ScreenFrame::Status::idle, pts, nullptr, window->contentRect()});
        return;
    }
    grabbedOnce = true;
    onFrame(ScreenFrame{ScreenFrame::Status::complete, pts, pool->share(*index), window->contentRect()});
}

// running false makes any later tick return at once; the timer is stopped from inside the queue,
// and onStop is null after stop.
void ScreenGrabber::State::end(const std::string& reason) {
    running = false;
    queue.stopTimer();
    TAVIX_LOG("capture", error, "screen grabber stopped: %s", reason.c_str());
    if (onStop) onStop(reason);
}

// Picks one of three messages: moved and resized, moved only, or resized only. followMonitor calls
// it only for an area that differs from the wanted one, so at least one of moved or resized holds.
// Example: 0,0 1920 by 1080 becoming 1920,0 1920 by 1080 is moved only.
std::string monitorChangeReason(const ScreenGrabber::Area& before, const ScreenGrabber::Area& now) {
    const bool moved = before.x != now.x || before.y != now.y;
    const bool resized = before.width != now.width || before.height != now.height;
    if (moved && resized)
        return "录制的显示器位置和大小变了（从 " + placeText(before) + " " + sizeText(before) + " 变成 " +
               placeText(now) + " " + sizeText(now) + "）";
    if (moved) return "录制的显示器位置变了（从 " + placeText(before) + " 移到 " + placeText(now) + "）";
    return "录制的显示器大小变了（从 " + sizeText(before) + " 变成 " + sizeText(now) + "）";
}

}  // namespace tavix::x11
