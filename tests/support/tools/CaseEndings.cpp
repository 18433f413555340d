// tavix_case_endings --gtest_filter=CaseEndings.NAME
//
// Stand-ins for test cases, each ending one way, run under the test programs' own main (support/TestProgramMain.h)
// by tests/scripts/case-endings-test, which checks the exit code of each and what CTest makes of it: passed, skipped
// for want of a right (support/MissingRight.h), failed, failed after a skip (or with a skip's text in its output),
// and the same as the result of a fresh run of the case (support/CaseRerun.h).
#include "support/CaseRerun.h"
#include "support/MissingRight.h"
#include "support/OwnUserNamespace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace {

class CaseEndings : public ::testing::Test {
protected:
    void TearDown() override {
        if (failInTearDown) ADD_FAILURE() << "failed in TearDown";
    }
    // The case itself runs in the fresh run: the one started with the namespace option.
    bool runsAfresh() {
        if (tavix::testing::ownUserNamespaceAsked()) return false;
        tavix::testing::rerunThisCase({tavix::testing::kOwnUserNamespaceOption});
        return true;
    }
    bool failInTearDown = false;
};

TEST_F(CaseEndings, Passes) {}
TEST_F(CaseEndings, Skips) { TAVIX_NEEDS_RIGHT(false, "a right is missing"); }
TEST_F(CaseEndings, Fails) { ADD_FAILURE() << "failed"; }
TEST_F(CaseEndings, SkipsThenFailsInTearDown) {
    failInTearDown = true;
    TAVIX_NEEDS_RIGHT(false, "a right is missing");
}
TEST_F(CaseEndings, PrintsASkipAndFails) {
    std::cout << "[  SKIPPED ] Other.Case" << std::endl;
    ADD_FAILURE() << "failed";
}
TEST_F(CaseEndings, PassesAfresh) {
    if (runsAfresh()) return;
}
TEST_F(CaseEndings, SkipsAfresh) {
    if (runsAfresh()) return;
    TAVIX_NEEDS_RIGHT(false, "a right is missing afresh");
}
TEST_F(CaseEndings, FailsAfresh) {
    if (runsAfresh()) return;
    ADD_FAILURE() << "failed afresh";
}
TEST_F(CaseEndings, CrashesAfresh) {
    if (runsAfresh()) return;
    std::abort();
}
TEST_F(CaseEndings, SkipsAfreshThenFailsInTearDown) {
    failInTearDown = true;
    if (runsAfresh()) return;
    failInTearDown = false;
    TAVIX_NEEDS_RIGHT(false, "a right is missing afresh");
}

}  // namespace
