// The main of the test programs but the interface tests': gtest's, with what TestProgramMain.h adds.
#include "support/TestProgramMain.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (const auto done = tavix::testing::beginTestProgram(argc, argv)) return *done;
    ::testing::InitGoogleTest(&argc, argv);
    return tavix::testing::endTestProgram(RUN_ALL_TESTS());
}
