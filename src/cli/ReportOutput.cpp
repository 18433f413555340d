#include "cli/ReportOutput.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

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

void endProcess(int code) {
    outputLock().lock();  // held until the process is gone
    std::fflush(stdout);
    std::_Exit(code);
}

}  // namespace tavix::cli
