// One XCB connection to the X server, shared by the X11 services (screens, windows, key layout,
// capture, input, hot keys).
// Thread: the owner's; XCB itself is thread-safe, but the atom cache is not.
// Owns: the connection; it is closed when the object is dropped.
#pragma once

#include <xcb/xcb.h>

#include <expected>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace tavix::x11 {

class XConnection {
public:
    // Connects to `display` ($DISPLAY when null). The error text says why (no display, refused).
    static std::expected<std::unique_ptr<XConnection>, std::string> open(const char* display = nullptr);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    xcb_screen_t* screen() const { return screen_; }
    xcb_window_t root() const { return screen_->root; }
    // The display it connected to, as named then ($DISPLAY's value when none was given): another connection to the
    // same display opens with it.
    const std::string& displayName() const { return displayName_; }

    // The atom of a name, interned once and cached; XCB_ATOM_NONE on failure.
    xcb_atom_t atom(const std::string& name);

private:
    XConnection(xcb_connection_t* connection, xcb_screen_t* screen, std::string displayName)
        : connection_(connection), screen_(screen), displayName_(std::move(displayName)) {}
    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    std::string displayName_;
    std::map<std::string, xcb_atom_t> atoms_;
};

}  // namespace tavix::x11
