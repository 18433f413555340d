/*
 * Runs a command through popen, gathers all of its standard output in 4096-byte reads, and records
 * a test failure when the command cannot start or pclose reports a non-zero status.
 */
#include "support/ShellCommand.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tavix::testing {

std::string runShell(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return output;
    }
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return output;
}

}  // namespace tavix::testing
