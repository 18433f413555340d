// A private Xvfb for tests that change the whole display (monitors, root properties, a pretend window
// manager), so that they never disturb the tests that share the test environment's display. It stands on the
// desktop $TAVIX_TEST_DESKTOP names (TestDesktop.h): bare, or with its own window manager and compositor.
// Thread: the test's. Owns the server process and the desktop's; they are stopped when the object is dropped.
#pragma once

#include <sys/types.h>

#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace tavix::testing {

class PrivateXServer {
public:
    // Starts Xvfb with one screen of widthPx x heightPx (24-bit colour) on the first free display, with
    // the extensions capture uses (MIT-SHM, RandR, Damage, XFixes, Composite, XTest), and waits until it
    // accepts clients (and the desktop's window manager and compositor have taken the screen).
    static std::expected<std::unique_ptr<PrivateXServer>, std::string> start(int widthPx = 1280, int heightPx = 720);
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    const std::string& display() const { return display_; }

private:
    PrivateXServer(pid_t pid, std::string display) : pid_(pid), display_(std::move(display)) {}
    pid_t pid_;
    std::string display_;
    std::vector<pid_t> desktop_;  // window manager and compositor
};

}  // namespace tavix::testing
