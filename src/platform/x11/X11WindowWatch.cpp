/*
 * Watches an X display on a connection and reading thread of its own. start selects substructure
 * and property events on the root and creates a hidden input-only window before the thread starts;
 * the thread then turns root events into listChanged and the followed window's DestroyNotify into
 * closed. State::followed, under its mutex, is shared by follow, the reader and tellClosed. The
 * destructor wakes the blocked reader through the hidden window, then joins it.
 */
#include "platform/x11/X11WindowWatch.h"

#include "base/log/Log.h"
#include "platform/x11/XConnection.h"
#include "platform/x11/XReply.h"

#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

namespace tavix::x11 {
namespace {

// Replaces the whole event mask this connection holds on the window; the request is unchecked, so
// a failure reaches the reader as an error event.
void selectEvents(xcb_connection_t* connection, xcb_window_t window, uint32_t mask) {
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
}

}  // namespace

struct X11WindowWatch::State {
    std::unique_ptr<XConnection> connection;
    WindowChanges changes;
    xcb_atom_t clientList = XCB_ATOM_NONE;
    xcb_atom_t clientListStacking = XCB_ATOM_NONE;
    xcb_window_t wakeWindow = XCB_WINDOW_NONE;  // a message to it ends the reading thread
    std::mutex lock;                            // guards followed
    std::optional<uint32_t> followed;
    std::thread reader;

    xcb_connection_t* get() const { return connection->get(); }
    xcb_window_t root() const { return connection->root(); }
    void read();
    // The followed window is gone: told once, whoever notices first.
    void tellClosed(uint32_t windowID);
};

std::expected<std::unique_ptr<X11WindowWatch>, std::string> X11WindowWatch::start(const std::string& display,
                                                                                  WindowChanges changes) {
    auto connection = XConnection::open(display.empty() ? nullptr : display.c_str());
    if (!connection) return std::unexpected(connection.error());
    auto state = std::make_unique<State>();
    state->connection = std::move(*connection);
    state->changes = std::move(changes);
    // Interned here, before the reading thread: the connection's atom cache is not for several threads.
    state->clientList = state->connection->atom("_NET_CLIENT_LIST");
    state->clientListStacking = state->connection->atom("_NET_CLIENT_LIST_STACKING");
    xcb_connection_t* c = state->get();
    selectEvents(c, state->root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
    state->wakeWindow = xcb_generate_id(c);
    // Input-only, 1×1 at (-1,-1) and never mapped: it exists only as a window this connection
    // owns, so the stop message has a target.
    xcb_create_window(c, 0, state->wakeWindow, state->root(), -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(c);
    State& s = *state;
    // The lambda keeps a reference to the heap State, which stays at the same address once moved
    // into the watch, so the reference is valid until the destructor joins the thread.
    s.reader = std::thread([&s] { s.read(); });
    return std::unique_ptr<X11WindowWatch>(new X11WindowWatch(std::move(state)));
}

X11WindowWatch::X11WindowWatch(std::unique_ptr<State> state) : state_(std::move(state)) {}

X11WindowWatch::~X11WindowWatch() {
    State& s = *state_;
    xcb_client_message_event_t stop{};
    stop.response_type = XCB_CLIENT_MESSAGE;
    stop.format = 32;
    stop.window = s.wakeWindow;
    // With no event mask the message goes to the window's creator: this connection.
    xcb_send_event(s.get(), 0, s.wakeWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&stop));
    xcb_flush(s.get());
    s.reader.join();
}

void X11WindowWatch::follow(std::optional<uint32_t> windowID) {
    State& s = *state_;
    std::optional<uint32_t> before;
    {
        const std::lock_guard guard(s.lock);
        before = std::exchange(s.followed, windowID);
    }
    xcb_connection_t* c = s.get();
    // The old window's mask is cleared first, so that its later destruction is not reported while
    // another window is followed.
    if (before && before != windowID) selectEvents(c, *before, XCB_EVENT_MASK_NO_EVENT);
    if (!windowID || before == windowID) {
        xcb_flush(c);
        return;
    }
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Checked: a window gone already has no DestroyNotify to come.
    if (xcb_generic_error_t* error =
            xcb_request_check(c, xcb_change_window_attributes_checked(c, *windowID, XCB_CW_EVENT_MASK, &mask))) {
        std::free(error);
        s.tellClosed(*windowID);
    }
}

void X11WindowWatch::State::tellClosed(uint32_t windowID) {
    {
        const std::lock_guard guard(lock);
        // The check and reset under one lock let a failed follow and the reader's DestroyNotify
        // race for the same window, and only the first one calls closed; any other ID is ignored.
        if (followed != windowID) return;
        followed.reset();
    }
    TAVIX_LOG("capture", info, "window %u was closed", unsigned(windowID));
    // The callback runs after the lock is released, so it may call follow, which takes the same
    // non-recursive mutex, without deadlock.
    if (changes.closed) changes.closed(windowID);
}

void X11WindowWatch::State::read() {
    const auto listChanged = [this] {
        if (changes.listChanged) changes.listChanged();
    };
    for (;;) {
        const XReply<xcb_generic_event_t> event(xcb_wait_for_event(get()));
        if (!event) {
            TAVIX_LOG("capture", error, "the X connection watching the windows was lost: closed windows are not told");
            return;
        }
        // The top bit marks events sent with SendEvent; masking it lets the destructor's message
        // (0x80 | 33) match XCB_CLIENT_MESSAGE (33). Errors have response type 0 and fall to
        // default.
        switch (event->response_type & 0x7F) {
            case XCB_CLIENT_MESSAGE:
                if (reinterpret_cast<const xcb_client_message_event_t*>(event.get())->window == wakeWindow) return;
                break;
            case XCB_PROPERTY_NOTIFY: {
                const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
                if (change->window == root() && (change->atom == clientList || change->atom == clientListStacking))
                    listChanged();
                break;
            }
            case XCB_MAP_NOTIFY:
                if (reinterpret_cast<const xcb_map_notify_event_t*>(event.get())->event == root()) listChanged();
                break;
            case XCB_UNMAP_NOTIFY:
                if (reinterpret_cast<const xcb_unmap_notify_event_t*>(event.get())->event == root()) listChanged();
                break;
            case XCB_REPARENT_NOTIFY:
                if (reinterpret_cast<const xcb_reparent_notify_event_t*>(event.get())->event == root()) listChanged();
                break;
            case XCB_DESTROY_NOTIFY: {
                const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event.get());
                // Every DestroyNotify goes to tellClosed, which ignores all but the followed
                // window; one reported through the root's mask also changes the list.
                tellClosed(destroyed->window);
                if (destroyed->event == root()) listChanged();
                break;
            }
            default:
                break;  // errors of requests without replies (a window gone before it was unfollowed), and the rest
        }
    }
}

}  // namespace tavix::x11
