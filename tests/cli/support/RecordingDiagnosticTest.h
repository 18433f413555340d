// Fixture of the recording diagnostics' tests: a private 1280x720 display at scale 1 and a recording
// library of the test's own, so that the packages they make land in a scratch folder.
#pragma once

#include "cli/support/RunTavix.h"
#include "support/PrivateDisplayTest.h"
#include "support/ScratchFolder.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace tavix::cli::testing {

class RecordingDiagnosticTest : public tavix::testing::PrivateDisplayTest {
protected:
    void SetUp() override;

    // The environment of a user of this display and library, with no sound server.
    std::map<std::string, std::string> environment() const;
    TavixRun runDiagnostic(const std::vector<std::string>& args);
    // The packages in the library, sorted.
    std::vector<std::filesystem::path> packages() const;
    // Runs the diagnostic while, `after` its recording's package appeared, the display's output is given a monitor
    // of half its width (a change of the recorded monitor's size), taken away again once the diagnostic ended.
    TavixRun runWhileTheMonitorNarrows(const std::vector<std::string>& args, std::chrono::milliseconds after);

    tavix::testing::ScratchFolder home_;
};

// The output split into lines.
std::vector<std::string> linesOf(const std::string& output);
bool hasLine(const std::vector<std::string>& lines, const std::string& line);

}  // namespace tavix::cli::testing
