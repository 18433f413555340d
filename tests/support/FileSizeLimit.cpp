/*
 * Lowers the soft RLIMIT_FSIZE and ignores SIGXFSZ while the object lives. The destructor restores
 * both.
 */
#include "support/FileSizeLimit.h"

#include <csignal>

namespace tavix::testing {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    // Only the soft limit changes, and the hard limit stays as it was, so the destructor can raise
    // the limit back.
    limited.rlim_cur = bytes;
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
}

}  // namespace tavix::testing
