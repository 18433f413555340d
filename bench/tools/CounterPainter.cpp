// bench_CounterPainter DISPLAY [--rate HZ] [--quarter | --window WxH] [--text]
//
// Repaints the screen of DISPLAY (or only its top-left quarter, or a window of its own of WxH pixels
// at the screen's top left) HZ times a second (default 120) on absolute deadlines until it is
// terminated: moving vertical bars over the whole area, so every repaint changes every part of it,
// and the repaint's number as a row of 16 black or white cells (bit 0 first) near the top left, which
// bench_CountLostTicks reads back from a recording. With --text, lines of glyph-like marks scroll up a
// line each repaint instead (no counter), like a terminal printing fast: a picture that takes an encoder
// many more bits. With --window it prints "window ID" once the window is mapped.
#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kCounterBits = 16;
constexpr int kBarWidth = 40;  // pixels; bars are 2 × this apart and move 4 pixels a repaint

volatile std::sig_atomic_t stopRequested = 0;

// The side of one counter cell in pixels for an area this wide (bench_CountLostTicks uses the same).
int cellSize(int areaWidth) { return std::max(24, areaWidth / 40); }

void fill(xcb_connection_t* c, xcb_window_t window, xcb_gcontext_t gc, uint32_t rgb,
          const std::vector<xcb_rectangle_t>& rectangles) {
    xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &rgb);
    xcb_poly_fill_rectangle(c, window, gc, uint32_t(rectangles.size()), rectangles.data());
}

// A terminal's worth of text scrolled up to line n: each glyph a mark of its own size in a 9x16 cell.
void paintText(xcb_connection_t* c, xcb_window_t root, xcb_gcontext_t gc, int width, int height, uint32_t n) {
    constexpr int kCellWidth = 9, kCellHeight = 16;
    fill(c, root, gc, 0x101010, {{0, 0, uint16_t(width), uint16_t(height)}});
    std::vector<xcb_rectangle_t> glyphs;
    for (int row = 0; row * kCellHeight < height; ++row) {
        const uint32_t line = n + uint32_t(row);
        const uint32_t length = (line * 2654435761u >> 7) % uint32_t(width / kCellWidth);
        for (uint32_t col = 0; col < length; ++col) {
            const uint32_t h = (line * 73856093u) ^ (col * 19349663u) ^ 0x9e3779b9u;
            if (h % 7 == 0) continue;  // a space
            glyphs.push_back({int16_t(col * kCellWidth + 1 + h % 2), int16_t(row * kCellHeight + 3 + (h >> 3) % 4),
                              uint16_t(4 + (h >> 5) % 4), uint16_t(7 + (h >> 8) % 5)});
        }
    }
    fill(c, root, gc, 0xc8c8c8, glyphs);
}

void paint(xcb_connection_t* c, xcb_window_t root, xcb_gcontext_t gc, int width, int height, uint32_t n) {
    // Bars and the gaps between them, each pixel drawn once: the server's time goes to the recorder.
    std::vector<xcb_rectangle_t> bars, gaps;
    for (int x = -2 * kBarWidth + int(n * 4 % (2 * kBarWidth)); x < width; x += 2 * kBarWidth) {
        bars.push_back({int16_t(x), 0, uint16_t(kBarWidth), uint16_t(height)});
        gaps.push_back({int16_t(x + kBarWidth), 0, uint16_t(kBarWidth), uint16_t(height)});
    }
    fill(c, root, gc, 0xd0b040, bars);
    fill(c, root, gc, 0x305070, gaps);
    // The counter on a quiet grey band, so the bars never blur into its cells.
    const int cell = cellSize(width);
    fill(c, root, gc, 0x808080, {{0, 0, uint16_t(cell * (kCounterBits + 2)), uint16_t(cell * 3)}});
    std::vector<xcb_rectangle_t> ones, zeros;
    for (int bit = 0; bit < kCounterBits; ++bit)
        (n >> bit & 1 ? ones : zeros)
            .push_back({int16_t(cell * (bit + 1)), int16_t(cell), uint16_t(cell), uint16_t(cell)});
    fill(c, root, gc, 0xffffff, ones);
    fill(c, root, gc, 0x000000, zeros);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_CounterPainter DISPLAY [--rate HZ] [--quarter | --window WxH] [--text]\n");
        return 2;
    }
    double rate = 120;
    bool quarter = false;
    bool text = false;
    int windowWidth = 0, windowHeight = 0;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rate") && i + 1 < argc) rate = std::atof(argv[++i]);
        if (!std::strcmp(argv[i], "--quarter")) quarter = true;
        if (!std::strcmp(argv[i], "--text")) text = true;
        if (!std::strcmp(argv[i], "--window") && i + 1 < argc &&
            std::sscanf(argv[++i], "%dx%d", &windowWidth, &windowHeight) != 2)
            windowWidth = windowHeight = 0;
    }
    std::signal(SIGTERM, [](int) { stopRequested = 1; });
    std::signal(SIGINT, [](int) { stopRequested = 1; });
    xcb_connection_t* c = xcb_connect(argv[1], nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "bench_CounterPainter: cannot connect to %s\n", argv[1]);
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    int width = quarter ? screen->width_in_pixels / 2 : screen->width_in_pixels;
    int height = quarter ? screen->height_in_pixels / 2 : screen->height_in_pixels;
    xcb_window_t target = screen->root;
    if (windowWidth > 0 && windowHeight > 0) {
        width = windowWidth;
        height = windowHeight;
        target = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, target, screen->root, 0, 0, uint16_t(width), uint16_t(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(c, target);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        std::printf("window %u\n", target);
        std::fflush(stdout);
    }
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, screen->root, 0, nullptr);

    const long periodNs = long(1e9 / rate);
    timespec due{};
    clock_gettime(CLOCK_MONOTONIC, &due);
    for (uint32_t n = 0; !stopRequested; ++n) {
        (text ? paintText : paint)(c, target, gc, width, height, n);
        // Wait until the server has drawn it, so repaints never queue up behind a busy server.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        if (xcb_connection_has_error(c)) return 1;
        due.tv_nsec += periodNs;
        while (due.tv_nsec >= 1'000'000'000) {
            due.tv_nsec -= 1'000'000'000;
            ++due.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
    }
    xcb_disconnect(c);
    return 0;
}
