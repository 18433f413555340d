/*
 * Serialises all command-line output through one process-wide mutex: each write puts its text, an
 * optional line feed and a flush under the lock, and endProcess takes that lock for good before
 * exiting, so no other thread can print after it.
 */
#include "cli/ReportOutput.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace tavix::cli {
namespace {

std::mutex& outputLock() {
    static std::mutex* lock = new std::mutex;  // never destroyed: other threads may print during exit
    return *lock;
}

void writeLocked(std::string_view text, bool endLine) {
    std::lock_guard guard(outputLock());
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (endLine) std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

void printLine(std::string_view text) { writeLocked(text, true); }

void printPartial(std::string_view text) { writeLocked(text, false); }

void printBulletList(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) printLine("      · " + entry);
}

int printSelfCheckSummary(std::string_view passText, const std::vector<std::string>& problems) {
    printLine("\n" + std::string(kRuleLine));
    if (problems.empty()) {
        printLine("  ✓ " + std::string(passText) + "\n");
        return 0;
    }
    printLine("  ✗ " + std::to_string(problems.size()) + " 项不符：");
    printBulletList(problems);
    printLine("");
    return 1;
}

// _Exit skips atexit handlers and static destructors; the lock is never released, so any later
// print call blocks.
void endProcess(int code) {
    outputLock().lock();  // held until the process is gone
    std::fflush(stdout);
    std::_Exit(code);
}

}  // namespace tavix::cli
