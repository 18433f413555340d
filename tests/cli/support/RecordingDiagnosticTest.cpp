/*
 * Fixture methods for the recording diagnostics. SetUp writes a config file that points the
 * recording library at the test's own home folder. environment() then hands that config, the
 * private display and an unreachable sound server to every tavix run. packages() watches the
 * library so that tests can tell when a recording has started, and runWhileTheMonitorNarrows uses
 * that signal to change the monitor layout partway through a run.
 */
#include "cli/support/RecordingDiagnosticTest.h"

#include "support/X11HelperClient.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

namespace tavix::cli::testing {

namespace fs = std::filesystem;

void RecordingDiagnosticTest::SetUp() {
    PrivateDisplayTest::SetUp();
    // The config and library folders must exist before the config file is written into them and
    // before packages() iterates the library.
    fs::create_directories(home_ / "config" / "Tavix");
    fs::create_directories(home_ / "library");
    // The config tells tavix to put its recordings in the scratch library instead of a user's
    // library.
    std::ofstream(home_.path() / "config" / "Tavix" / "Tavix.conf")
        << "[General]\nrecordingLibraryPath=" << (home_ / "library").string() << "\n";
}

std::map<std::string, std::string> RecordingDiagnosticTest::environment() const {
    // XDG_CONFIG_HOME makes tavix read the config written in SetUp. PULSE_SERVER names a socket
    // path that does not exist, so no sound server is reached.
    return {{"DISPLAY", server_->display()},
            {"XDG_CONFIG_HOME", (home_ / "config").string()},
            {"PULSE_SERVER", "unix:/nonexistent/tavix-no-sound-server"}};
}

TavixRun RecordingDiagnosticTest::runDiagnostic(const std::vector<std::string>& args) {
    // Syncing first means the helper's windows and changes have reached the X server before tavix
    // starts and queries it.
    helper_->sync();
    return runTavix(args, environment());
}

std::vector<fs::path> RecordingDiagnosticTest::packages() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(home_ / "library"))
        if (entry.path().extension() == ".recording") found.push_back(entry.path());
    // Sorted, so repeated calls list the packages in the same order.
    std::sort(found.begin(), found.end());
    return found;
}

TavixRun RecordingDiagnosticTest::runWhileTheMonitorNarrows(const std::vector<std::string>& args,
                                                            std::chrono::milliseconds after) {
    // The thread captures by reference, which is why it is joined before run or the fixture can go
    // away.
    std::thread narrow([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Gives up waiting for a package after 30 s and narrows the monitor anyway.
        while (packages().empty() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(after);
        tavix::testing::X11HelperClient client(server_->display());
        // A monitor covering the left half of the output at full height. For a 1280-wide display
        // its width is 640.
        client.setMonitor("NARROW", true, {0, 0, double(widthPx_ / 2), double(heightPx_)}, {client.firstOutput()});
        client.sync();
    });
    TavixRun run = runDiagnostic(args);
    narrow.join();
    // The monitor is removed only after the thread has joined, so the next run sees the full-width
    // output again.
    tavix::testing::X11HelperClient(server_->display()).deleteMonitor("NARROW");
    return run;
}

std::vector<std::string> linesOf(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Compares whole lines exactly, so a line that only contains `line` does not count.
bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace tavix::cli::testing
