// Runs a command line in a test, as a user would from a shell (fixtures made with ffmpeg, ffprobe).
#pragma once

#include <string>

namespace tavix::testing {

// Runs the command through /bin/sh and returns its standard output; fails the test on a non-zero exit.
std::string runShell(const std::string& command);

}  // namespace tavix::testing
