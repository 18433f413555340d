/*
 * Opens an XCB connection, finds the screen its display name selects and keeps that name for later
 * connections; atoms are interned on request and cached by name.
 */
#include "platform/x11/XConnection.h"

#include <cstdlib>

namespace tavix::x11 {

std::expected<std::unique_ptr<XConnection>, std::string> XConnection::open(const char* display) {
    const char* name = display ? display : std::getenv("DISPLAY");
    if (!name || !*name) return std::unexpected(std::string("no X display (DISPLAY is not set)"));
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(name, &screenNumber);
    // A failed connect still yields a connection object in an error state, which has to be
    // released before the error is returned.
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection) xcb_disconnect(connection);
        return std::unexpected("cannot connect to the X display " + std::string(name));
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Walks to the screen number parsed from the display name; ":0.1" on a one-screen server runs
    // out after one step, leaving rem at 0.
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(connection);
        return std::unexpected("the X display " + std::string(name) + " has no screen");
    }
    return std::unique_ptr<XConnection>(new XConnection(connection, it.data, name));
}

XConnection::~XConnection() { xcb_disconnect(connection_); }

xcb_atom_t XConnection::atom(const std::string& name) {
    if (auto it = atoms_.find(name); it != atoms_.end()) return it->second;
    auto cookie = xcb_intern_atom(connection_, 0, uint16_t(name.size()), name.c_str());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    // Only successes are cached, so a name that failed is asked for again next time;
    // only_if_exists is 0, so the server creates a new atom.
    if (value != XCB_ATOM_NONE) atoms_[name] = value;
    return value;
}

}  // namespace tavix::x11
