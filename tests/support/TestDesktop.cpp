/*
 * Starts the desktop that the X tests run under, chosen by TAVIX_TEST_DESKTOP: nothing, Openbox
 * alone, or xcompmgr followed by Openbox. startTestDesktop spawns the programs with DISPLAY set to
 * the test server. It then polls that server over XCB until Openbox has run its start-up command
 * and advertises itself. When composited, it also waits until the compositor owns its selection
 * and paints a probe window. The process ids come back in start order, and stopTestDesktop ends
 * them in reverse.
 */
#include "support/TestDesktop.h"

#include "platform/x11/WindowProperties.h"
#include "platform/x11/XReply.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace tavix::testing {
namespace {

constexpr auto kTakeOverTimeout = std::chrono::seconds(20);

// The environment with DISPLAY set to `display`.
std::vector<std::string> environmentFor(const std::string& display) {
    // Every DISPLAY entry of the current environment is dropped, so the one appended last is the
    // only one.
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable)
        if (std::strncmp(*variable, "DISPLAY=", 8) != 0) variables.emplace_back(*variable);
    variables.push_back("DISPLAY=" + display);
    return variables;
}

std::expected<pid_t, std::string> spawn(std::vector<std::string> arguments, const std::string& display) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = environmentFor(display);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The children's output and errors go to /dev/null, and posix_spawnp below searches PATH for
    // the program name.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return std::unexpected("cannot start " + arguments[0] + " (package " + arguments[0] + ")");
    return pid;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const auto reply = x11::waitForReply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name),
                                         xcb_intern_atom_reply);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool windowManagerReady(xcb_connection_t* connection, xcb_window_t root) {
    const auto check = x11::waitForReply(
        connection, x11::requestProperty(connection, root, atom(connection, "_NET_SUPPORTING_WM_CHECK")),
        xcb_get_property_reply);
    // The window manager counts as ready once the root window's _NET_SUPPORTING_WM_CHECK property
    // holds a value.
    return !x11::valuesProperty(check.get()).empty();
}

bool compositorReady(xcb_connection_t* connection) {
    const auto owner =
        x11::waitForReply(connection, xcb_get_selection_owner(connection, atom(connection, "_NET_WM_CM_S0")),
                          xcb_get_selection_owner_reply);
    // A compositor claims the _NET_WM_CM_S0 selection for screen 0, so any owner other than none
    // means one is running.
    return owner && owner->owner != XCB_WINDOW_NONE;
}

// Whether the compositor paints the windows mapped now: a small window of a plain colour shows on the root.
// It takes the selection before it redirects the windows and reads the window tree, and a window mapped in
// between would never be painted.
bool compositorPaints(xcb_connection_t* connection, const xcb_screen_t* screen) {
    constexpr uint32_t kProbe = 0x123456;
    const xcb_window_t probe = xcb_generate_id(connection);
    const uint32_t values[] = {kProbe, 1};
    // Override-redirect keeps the window manager from placing or framing the probe. The probe
    // therefore sits at the root's origin, 16×16, with the background pixel kProbe.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 16, 16, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                      values);
    xcb_map_window(connection, probe);
    bool shown = false;
    // Up to 100 tries 20 ms apart, about two seconds, each reading the single root pixel at (8,
    // 8), which lies inside the probe.
    for (int attempt = 0; attempt < 100 && !shown; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto image = x11::waitForReply(
            connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 8, 8, 1, 1, ~0u),
            xcb_get_image_reply);
        if (image && xcb_get_image_data_length(image.get()) >= 4) {
            const uint8_t* bgrx = xcb_get_image_data(image.get());
            // The Z-pixmap bytes are taken as blue, green and red from the lowest address up and
            // compared with kProbe.
            shown = (uint32_t(bgrx[2]) << 16 | uint32_t(bgrx[1]) << 8 | bgrx[0]) == kProbe;
        }
    }
    xcb_destroy_window(connection, probe);
    xcb_flush(connection);
    return shown;
}

}  // namespace

TestDesktop testDesktop() {
    const char* wanted = std::getenv("TAVIX_TEST_DESKTOP");
    const std::string name = wanted ? wanted : "";
    // Only these two exact values select a desktop; an unset or other value means bare.
    if (name == "openbox") return TestDesktop::openbox;
    if (name == "openbox+xcompmgr") return TestDesktop::composited;
    return TestDesktop::bare;
}

const char* testDesktopName() {
    switch (testDesktop()) {
        case TestDesktop::openbox:
            return "openbox";
        case TestDesktop::composited:
            return "composited";
        case TestDesktop::bare:
            break;
    }
    return "bare";
}

std::expected<std::vector<pid_t>, std::string> startTestDesktop(const std::string& display) {
    const TestDesktop desktop = testDesktop();
    std::vector<pid_t> processes;
    // The bare desktop starts nothing and succeeds with an empty list.
    if (desktop == TestDesktop::bare) return processes;
    // Stops whatever was already started, in reverse order, before returning the error.
    auto fail = [&](std::string error) {
        stopTestDesktop(processes);
        return std::unexpected(std::move(error));
    };
    if (desktop == TestDesktop::composited) {
        auto compositor = spawn({"xcompmgr", "-c"}, display);
        if (!compositor) return fail(compositor.error());
        processes.push_back(*compositor);
    }
    // Openbox sets its check window early but drops the requests of windows mapped before its start-up is
    // over: it runs the start-up command once it manages the screen, and that marks the moment.
    char folder[] = "/tmp/tavix-desktop-XXXXXX";
    if (!mkdtemp(folder)) return fail("cannot make a scratch folder");
    const std::string readyMark = std::string(folder) + "/openbox-ready";
    // Openbox's start-up command creates readyMark, which the loop below waits for.
    auto manager = spawn({"openbox", "--sm-disable", "--startup", "touch " + readyMark}, display);
    if (!manager) {
        rmdir(folder);
        return fail(manager.error());
    }
    processes.push_back(*manager);

    // xcb_connect returns a connection object even when it fails, and that object still has to be
    // disconnected.
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return fail("cannot connect to " + display);
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t root = screen->root;
    const auto deadline = std::chrono::steady_clock::now() + kTakeOverTimeout;
    bool ready = false;
    // Polled every 20 ms for up to 20 s. The mark, the window-manager check and, when composited,
    // the compositor selection must all hold in the same pass.
    while (!ready && std::chrono::steady_clock::now() < deadline) {
        ready = access(readyMark.c_str(), F_OK) == 0 && windowManagerReady(connection, root) &&
                (desktop != TestDesktop::composited || compositorReady(connection));
        if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Painting is checked only once all the rest is ready, and a probe that never shows makes
    // readiness false.
    if (ready && desktop == TestDesktop::composited) ready = compositorPaints(connection, screen);
    xcb_disconnect(connection);
    // The mark and its folder are removed whether or not the desktop became ready.
    unlink(readyMark.c_str());
    rmdir(folder);
    if (!ready) return fail(std::string("the ") + testDesktopName() + " desktop did not take the screen of " + display);
    return processes;
}

void stopTestDesktop(const std::vector<pid_t>& processes) {
    // Reverse order stops Openbox before xcompmgr. Each process is waited for, retrying when a
    // signal interrupts waitpid, so none is left unreaped.
    for (auto it = processes.rbegin(); it != processes.rend(); ++it) {
        kill(*it, SIGTERM);
        while (waitpid(*it, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

}  // namespace tavix::testing
