// While the object lives, files this process writes may not grow beyond a number of bytes: a write
// past the limit fails with EFBIG (SIGXFSZ is ignored meanwhile), as a full disk would fail it.
#pragma once

#include <sys/resource.h>

namespace tavix::testing {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

}  // namespace tavix::testing
