/*
 * Reports a case that lacks a right at the case's own file and line: as a skip, or as a fatal
 * failure when the environment variable CI is exactly "true".
 */
#include "support/MissingRight.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tavix::testing {

void skipForWantOfRight(const std::string& reason, const char* file, int line) {
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "true") {
        GTEST_MESSAGE_AT_(file, line, ("CI runs every case, and this one cannot run here: " + reason).c_str(),
                          ::testing::TestPartResult::kFatalFailure);
    } else {
        GTEST_MESSAGE_AT_(file, line, reason.c_str(), ::testing::TestPartResult::kSkip);
    }
}

}  // namespace tavix::testing
