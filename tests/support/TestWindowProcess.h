// Another program's window on a test display: tavix_test_window run as a child process, so the window
// has its own process ID (never the test's). Its picture is four coloured quadrants, kept painted at
// every size (see tools/TestWindowProgram.cpp for the colours).
// Thread: the test's. Owns the child; dropping the object ends it.
#pragma once

#include "model/Geometry.h"

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace tavix::testing {

class TestWindowProcess {
public:
    static constexpr uint32_t kTopLeft = 0xe02020;      // red
    static constexpr uint32_t kTopRight = 0x20c040;     // green
    static constexpr uint32_t kBottomLeft = 0x3040e0;   // blue
    static constexpr uint32_t kBottomRight = 0xe0d020;  // yellow

    // Starts the program and waits until its window is mapped and painted; throws when it does not come.
    TestWindowProcess(const std::string& display, Rect pixels, const std::string& title, const std::string& className);
    ~TestWindowProcess();
    TestWindowProcess(const TestWindowProcess&) = delete;
    TestWindowProcess& operator=(const TestWindowProcess&) = delete;

    uint32_t window() const { return window_; }
    pid_t pid() const { return pid_; }

    // Resizes the window and waits until it is repainted at that size.
    void resize(int widthPx, int heightPx);
    // Destroys the window and waits for the program to end.
    void close();

private:
    std::string readLine();
    void send(const std::string& line);

    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string pending_;  // read from the child, not yet a whole line
    uint32_t window_ = 0;
};

}  // namespace tavix::testing
