/*
 * Handles a test program's own options before gtest parses argv, and turns gtest's result into the
 * exit code. beginTestProgram must run before InitGoogleTest, and endTestProgram after
 * RUN_ALL_TESTS.
 */
#include "support/TestProgramMain.h"

#include "support/CaseRerun.h"
#include "support/FreshProcess.h"
#include "support/OwnUserNamespace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace tavix::testing {

std::optional<int> beginTestProgram(int& argc, char** argv) {
    // The work option counts only as the first argument; its result becomes the exit code and no
    // test runs.
    if (argc >= 3 && std::string(argv[1]) == kWorkOption)
        return FreshProcessWork::runNamed(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == kOwnUserNamespaceOption) {
            enterOwnUserNamespaceAsAsked(NamespaceUser::same);
        } else if (option == kOwnUserNamespaceAsRootOption) {
            enterOwnUserNamespaceAsAsked(NamespaceUser::root);
        } else if (option == kCaseResultsOption && i + 1 < argc) {
            writeCaseResultsTo(argv[++i]);
        } else {
            // Every other argument moves down over the removed ones, keeping its order for gtest.
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    // Keeps argv null-terminated after it shrank.
    argv[argc] = nullptr;
    return std::nullopt;
}

std::optional<int> skippedExitCode() {
    const char* code = std::getenv("TAVIX_SKIPPED_EXIT_CODE");
    if (!code || *code == '\0') return std::nullopt;
    return std::atoi(code);
}

int endTestProgram(int result) {
    const std::optional<int> skipped = skippedExitCode();
    // A failure, no code asked for, or no skipped case keeps gtest's own result.
    if (result != 0 || !skipped || ::testing::UnitTest::GetInstance()->skipped_test_count() == 0) return result;
    return *skipped;
}

}  // namespace tavix::testing
