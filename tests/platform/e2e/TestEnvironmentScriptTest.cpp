// scripts/test-env run inside the test environment itself: what it starts, it stops.
#include "platform/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using tavix::testing::ChildProcess;

// TAVIX_SOURCE_DIR comes from the build, so the script is found regardless of the working
// directory.
const std::string kScript = std::string(TAVIX_SOURCE_DIR) + "/scripts/test-env";

// Processes still running with the environment's mark (zombies have no environment left).
std::vector<std::string> markedProcesses(const std::string& root) {
    const std::string mark = "TAVIX_TEST_ENV=" + root;
    std::vector<std::string> found;
    // Scans each /proc entry's environment for the exact "TAVIX_TEST_ENV=<root>" entry. Entries
    // are split on NUL bytes. Entries that are not processes, or whose environ cannot be read,
    // yield an empty string and match nothing. The process ids found are returned.
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream file(entry.path() / "environ", std::ios::binary);
        const std::string environment((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        for (size_t start = 0; start < environment.size();) {
            size_t end = environment.find('\0', start);
            if (end == std::string::npos) end = environment.size();
            if (environment.compare(start, end - start, mark) == 0) found.push_back(entry.path().filename());
            start = end + 1;
        }
    }
    return found;
}

// Each item is followed by a space, and an empty list gives "". The expectation therefore prints
// any process ids left running.
std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) text += item + " ";
    return text;
}

TEST(TestEnvironmentScriptTest, GivesAFreshDesktopAndStopsEverythingWithTheCommandsExitCode) {
    // The command leaves a process behind on purpose and fails.
    ChildProcess env({kScript, "sh", "-c",
                      "echo \"$TAVIX_TEST_ENV\"; echo \"$HOME|$XDG_CONFIG_HOME|$XDG_RUNTIME_DIR\"; "
                      "echo \"$DISPLAY\"; test -d \"$XDG_CONFIG_HOME\" && test -d \"$XDG_DATA_HOME\" && echo folders; "
                      "pactl info >/dev/null && echo pulse; sleep 600 & exit 3"},
                     ChildProcess::Pipe::output);
    ASSERT_TRUE(env.started());
    // Lines are read in the order the command echoes them.
    const std::string root = env.readLine();
    const std::string folders = env.readLine();
    const std::string display = env.readLine();
    EXPECT_EQ(env.readLine(), "folders");
    EXPECT_EQ(env.readLine(), "pulse");
    // The command's exit status 3 must pass through the script unchanged.
    EXPECT_EQ(env.wait(), 3);

    ASSERT_FALSE(root.empty());
    // Home, config and runtime folders must all sit under the environment's root.
    EXPECT_EQ(folders, root + "/home|" + root + "/home/.config|" + root + "/run");
    EXPECT_FALSE(display.empty());
    if (const char* outer = std::getenv("DISPLAY")) {
        EXPECT_NE(display, outer) << "a nested environment has its own display";
    }
    // The background sleep 600 must have been stopped, and the root folder removed.
    EXPECT_EQ(joined(markedProcesses(root)), "") << "left running";
    EXPECT_FALSE(std::filesystem::exists(root));
}

TEST(TestEnvironmentScriptTest, CtrlCStopsTheCommandAndTheDesktop) {
    ChildProcess env({kScript, "sh", "-c", "echo \"$TAVIX_TEST_ENV\"; sleep 600; echo not-stopped"},
                     ChildProcess::Pipe::output, /*ownGroup=*/true);
    ASSERT_TRUE(env.started());
    const std::string root = env.readLine();
    ASSERT_FALSE(root.empty());
    ASSERT_FALSE(markedProcesses(root).empty());
    ::kill(-env.pid(), SIGINT);  // what the terminal sends to its foreground job
    // 130 is 128 + SIGINT (2), the usual status for a command stopped by Ctrl-C.
    EXPECT_EQ(env.wait(), 130);
    // "not-stopped" is never printed, so the next read finds only end of output.
    EXPECT_EQ(env.readLine(), "");
    EXPECT_EQ(joined(markedProcesses(root)), "") << "left running";
    EXPECT_FALSE(std::filesystem::exists(root));
}

TEST(TestEnvironmentScriptTest, TerminationStopsTheCommandAtOnce) {
    ChildProcess env({kScript, "sh", "-c", "echo \"$TAVIX_TEST_ENV\"; sleep 600"}, ChildProcess::Pipe::output);
    const std::string root = env.readLine();
    ASSERT_FALSE(root.empty());
    ::kill(env.pid(), SIGTERM);
    // 143 is 128 + SIGTERM (15).
    EXPECT_EQ(env.wait(), 143);
    EXPECT_EQ(joined(markedProcesses(root)), "") << "left running";
}

}  // namespace
