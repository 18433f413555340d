// The current case run again in a fresh process of its test program (FreshProcess.h), started with options for
// that program's main: in a user namespace of its own (SmallDisk), say. Its result is the case's: what failed
// there fails here, at the place it failed, and a right it lacked there is lacked here, with its reason and place
// (MissingRight.h); a fresh run that crashed, or never ran the case, fails it. Its output goes to this process's.
// Thread: the test's main thread.
#pragma once

#include <string>
#include <vector>

namespace tavix::testing {

void rerunThisCase(const std::vector<std::string>& mainOptions);

// The option of a test program's main, given to the fresh run, that has it write what became of its case to a
// file (one JSON object a line), which rerunThisCase reads: --tavix-case-results FILE.
inline constexpr const char* kCaseResultsOption = "--tavix-case-results";
// From main, for that option: the results of the run go to `file`.
void writeCaseResultsTo(const std::string& file);

}  // namespace tavix::testing
