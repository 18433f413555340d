/*
 * Tests the report printing helpers. printPartial and printLine write to stdout in call order, so
 * partial pieces join the next line. printBulletList indents bulleted items. endProcess must end
 * the process with its code even while other threads keep printing.
 */
#include "cli/ReportOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace tavix::cli {
namespace {

TEST(ReportOutputTest, EndProcessKeepsItsCodeWhileWorkerThreadsStillPrint) {
    for (int code : {0, 1}) {
        // Each run happens in a death-test child process. Its stdout goes to /dev/null so the
        // endless worker threads print nowhere, and only the exit code is checked.
        EXPECT_EXIT(
            {
                if (!std::freopen("/dev/null", "w", stdout)) std::abort();
                for (int i = 0; i < 4; ++i)
                    std::thread([] {
                        for (;;) printLine("worker line");
                    }).detach();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                endProcess(code);
            },
            ::testing::ExitedWithCode(code), "");
    }
}

TEST(ReportOutputTest, LinesAndPartialsEndUpInOrder) {
    ::testing::internal::CaptureStdout();
    printPartial("  ");
    printPartial("a ");
    printLine("b");
    printLine("");
    printBulletList({"x：1", "y：2"});
    // The two partials and the line share one output line, and the empty line adds just a newline.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "  a b\n\n      · x：1\n      · y：2\n");
    EXPECT_EQ(kRuleLine.size(), 62u * 3);  // 62 box-drawing characters of three bytes each
}

}  // namespace
}  // namespace tavix::cli
