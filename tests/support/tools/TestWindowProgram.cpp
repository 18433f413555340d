// tavix_test_window DISPLAY X Y WIDTH HEIGHT TITLE CLASS
//
// Another program's window for the capture tests, in a process of its own (so its _NET_WM_PID is not
// the test's). It maps one window with the title, WM_CLASS and its own process ID (asking a window manager
// for no frame and the place and size given, so it stands where a bare display puts it) and keeps it painted
// in four quadrants (top left red, top right green, bottom left blue, bottom right yellow), also after
// every expose and resize. It prints "window ID" once mapped, then obeys lines on its input:
//   size W H   resize the window; prints "sized W H" once repainted at that size
//   quit       destroy the window and exit (so does the end of the input)
#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kRed = 0xe02020, kGreen = 0x20c040, kBlue = 0x3040e0, kYellow = 0xe0d020;

struct Window {
    xcb_connection_t* c;
    xcb_window_t id;
    xcb_gcontext_t gc;
    int width, height;

    void fill(uint32_t rgb, int x, int y, int w, int h) {
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &rgb);
        const xcb_rectangle_t r{int16_t(x), int16_t(y), uint16_t(w), uint16_t(h)};
        xcb_poly_fill_rectangle(c, id, gc, 1, &r);
    }
    void paint() {
        const int w = width / 2, h = height / 2;
        fill(kRed, 0, 0, w, h);
        fill(kGreen, w, 0, width - w, h);
        fill(kBlue, 0, h, w, height - h);
        fill(kYellow, w, h, width - w, height - h);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // drawn when this returns
    }
};

void setString(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type, const std::string& s) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, 8, uint32_t(s.size()), s.data());
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr, "usage: tavix_test_window DISPLAY X Y WIDTH HEIGHT TITLE CLASS\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(argv[1], nullptr);
    if (xcb_connection_has_error(c)) return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    Window window{c, xcb_generate_id(c), xcb_generate_id(c), std::atoi(argv[4]), std::atoi(argv[5])};
    const uint32_t values[] = {XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window.id, screen->root, int16_t(std::atoi(argv[2])),
                      int16_t(std::atoi(argv[3])), uint16_t(window.width), uint16_t(window.height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, values);
    xcb_create_gc(c, window.gc, window.id, 0, nullptr);
    setString(c, window.id, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), argv[6]);
    setString(c, window.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, std::string("test-window") + '\0' + argv[7] + '\0');
    const uint32_t pid = uint32_t(getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window.id, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    // WM_NORMAL_HINTS: the user's position and size; _MOTIF_WM_HINTS: no decorations.
    const uint32_t userPlace = 1 | 2;
    const uint32_t sizeHints[18] = {userPlace, uint32_t(std::atoi(argv[2])), uint32_t(std::atoi(argv[3])),
                                    uint32_t(window.width), uint32_t(window.height)};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window.id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                        sizeHints);
    const xcb_atom_t motif = atom(c, "_MOTIF_WM_HINTS");
    const uint32_t noDecorations[5] = {2, 0, 0, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window.id, motif, motif, 32, 5, noDecorations);
    xcb_map_window(c, window.id);
    xcb_flush(c);

    bool announced = false;
    int wantedWidth = -1, wantedHeight = -1;
    std::string input;
    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    while (!xcb_connection_has_error(c)) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_EXPOSE) {
                window.paint();
                if (!announced) {
                    std::printf("window %u\n", window.id);
                    std::fflush(stdout);
                    announced = true;
                }
            } else if (type == XCB_CONFIGURE_NOTIFY) {
                const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                window.width = configure->width;
                window.height = configure->height;
                window.paint();
                if (window.width == wantedWidth && window.height == wantedHeight) {
                    std::printf("sized %d %d\n", wantedWidth, wantedHeight);
                    std::fflush(stdout);
                    wantedWidth = wantedHeight = -1;
                }
            }
            std::free(event);
        }
        if (poll(fds, 2, -1) < 0) continue;
        if (!(fds[1].revents & (POLLIN | POLLHUP))) continue;
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) break;
        input.append(buffer, size_t(n));
        for (size_t end; (end = input.find('\n')) != std::string::npos; input.erase(0, end + 1)) {
            const std::string line = input.substr(0, end);
            if (line == "quit") {
                xcb_destroy_window(c, window.id);
                xcb_disconnect(c);
                return 0;
            }
            if (std::sscanf(line.c_str(), "size %d %d", &wantedWidth, &wantedHeight) == 2) {
                const uint32_t size[] = {uint32_t(wantedWidth), uint32_t(wantedHeight)};
                xcb_configure_window(c, window.id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
                xcb_flush(c);
            }
        }
    }
    xcb_disconnect(c);
    return 0;
}
