/*
 * Runs the current gtest case again in a fresh process and carries its results back into this one.
 * The fresh run gets kCaseResultsOption, so its main calls writeCaseResultsTo, which installs
 * CaseResultWriter. That listener appends one JSON line to a file in a scratch folder for each
 * failure, skip and case end. rerunThisCase then reads those lines, reports each failure at its
 * own place, and replays a skip only when nothing failed.
 */
#include "support/CaseRerun.h"

#include "support/FreshProcess.h"
#include "support/MissingRight.h"
#include "support/ScratchFolder.h"
#include "support/TestProgramMain.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>

namespace tavix::testing {
namespace {

// Writes each result as it comes, so that what came before a crash is kept.
class CaseResultWriter : public ::testing::EmptyTestEventListener {
public:
    explicit CaseResultWriter(std::string file) : file_(std::move(file)) {}

    void OnTestPartResult(const ::testing::TestPartResult& part) override {
        // A part that neither skipped nor failed gets an empty kind and writes no line, so
        // successes never reach the file.
        const char* kind = part.skipped() ? "skip" : part.fatally_failed() ? "fatal" : part.failed() ? "failure" : "";
        if (*kind == '\0') return;
        append({{"kind", kind},
                {"file", part.file_name() ? part.file_name() : ""},
                {"line", part.line_number()},
                {"message", part.message()}});
    }
    void OnTestEnd(const ::testing::TestInfo&) override { append({{"kind", "end"}}); }

private:
    void append(const nlohmann::json& result) {
        // The file is opened anew and flushed for every line, so each result is already on disk if
        // the process dies right after.
        std::ofstream(file_, std::ios::app) << result.dump() << '\n' << std::flush;
    }
    std::string file_;
};

}  // namespace

void writeCaseResultsTo(const std::string& file) {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CaseResultWriter(file));
}

void rerunThisCase(const std::vector<std::string>& mainOptions) {
    // Must be called inside a running case, because the current test info is dereferenced without
    // a check.
    const ::testing::TestInfo& info = *::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(info.test_suite_name()) + "." + info.name();
    const ScratchFolder folder;
    const std::string results = (folder / "results.jsonl").string();
    std::vector<std::string> arguments = mainOptions;
    // The filter picks only this case, and disabled cases are allowed, so the case also runs when
    // its name marks it disabled.
    arguments.insert(arguments.end(),
                     {kCaseResultsOption, results, "--gtest_filter=" + name, "--gtest_also_run_disabled_tests"});
    std::cout << "The case runs afresh:";
    for (const std::string& option : mainOptions) std::cout << ' ' << option;
    std::cout << std::endl;
    // Flushed before the child starts, so this line comes ahead of the child's own output on the
    // shared stream.
    std::fflush(stdout);
    const FreshProcessEnd end = runThisProgramAfresh(arguments);

    bool failed = false;
    bool ended = false;
    std::optional<nlohmann::json> skipped;  // the fresh run's skip: a right it lacked (MissingRight.h)
    std::ifstream lines(results);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json result = nlohmann::json::parse(line, nullptr, false);
        const std::string kind = result.value("kind", "");
        if (kind == "end") {
            ended = true;
        } else if (kind == "skip") {
            skipped = result;
        } else if (!kind.empty()) {
            failed = true;
            const std::string file = result.value("file", "");
            ADD_FAILURE_AT(file.c_str(), result.value("line", 0))
                << "(in the fresh run) " << result.value("message", "");
        }
    }
    // The fresh run went well when it started and then exited with 0 or with the test program's
    // skip code.
    const bool endedWell = end.cannotStart.empty() && (end.exitCode == 0 || end.exitCode == skippedExitCode());
    // The case fails here when the fresh run never reached its end, or when it ended badly with no
    // failure reported to explain it. Failures it did report have already failed the case. A skip
    // is replayed, with its message, file and line, only when nothing failed.
    if (!ended || (!endedWell && !failed))
        ADD_FAILURE() << "the case's fresh run " << (ended ? "" : "did not run the case to its end: it ")
                      << "ended with " << end.describe();
    else if (!failed && skipped)
        skipForWantOfRight(skipped->value("message", ""), skipped->value("file", "").c_str(), skipped->value("line", 0));
}

}  // namespace tavix::testing
