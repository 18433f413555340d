// Fixture of the recording diagnostics' tests: a private 1280x720 display at scale 1 and a recording
// library of the test's own, so that the packages they make land in a scratch folder.
#pragma once

#include "cli/support/RunTavix.h"
#include "support/PrivateDisplayTest.h"
#include "support/ScratchFolder.h"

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

    tavix::testing::ScratchFolder home_;
};

// The output split into lines.
std::vector<std::string> linesOf(const std::string& output);
bool hasLine(const std::vector<std::string>& lines, const std::string& line);

}  // namespace tavix::cli::testing
