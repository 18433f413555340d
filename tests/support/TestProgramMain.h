// What the main of every test program does around gtest's run (support/main/TestMain.cpp, and the interface tests'
// support/ui/UiTestMain.cpp).
// Before the tests, it takes up the options a test gives a fresh run of its own program (FreshProcess.h) and
// removes them: --tavix-work NAME ARGUMENTS... runs that work instead of the tests; --tavix-own-user-namespace
// (-as-root) enters a user namespace of the program's own (OwnUserNamespace.h) while it has one thread;
// --tavix-case-results FILE writes what became of the case (CaseRerun.h).
// After them, the exit code: gtest's (0, or 1 when a case failed), except that where $TAVIX_SKIPPED_EXIT_CODE
// names a code (CTest's SKIP_RETURN_CODE, cmake/TestCaseEntries.cmake), a run in which nothing failed but a case was
// skipped ends with that code. CTest then lists the case as skipped by the exit code alone: the text of a
// skip in the output (SKIP_REGULAR_EXPRESSION) would also mark a failed case skipped.
// Thread: main's.
#pragma once

#include <optional>

namespace tavix::testing {

// Before InitGoogleTest: the exit code when the program has done what it was asked already (a work).
std::optional<int> beginTestProgram(int& argc, char** argv);
// The program's exit code once RUN_ALL_TESTS gave `result`.
int endTestProgram(int result);
// The exit code of a run in which nothing failed but a case was skipped, where one is asked for.
std::optional<int> skippedExitCode();

}  // namespace tavix::testing
