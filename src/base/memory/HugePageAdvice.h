// Asks the kernel to back a large, freshly reserved buffer with huge pages, so that filling it takes
// a few hundred page faults instead of tens of thousands. Advice only: nothing changes when the
// kernel declines. Thread: any.
#pragma once

#include <cstddef>
#include <vector>

namespace tavix::memory {

void adviseHugePages(void* data, size_t bytes);

// For a vector right after reserve(), before it is filled.
template <class T>
void adviseHugePages(std::vector<T>& reserved) {
    adviseHugePages(reserved.data(), reserved.capacity() * sizeof(T));
}

}  // namespace tavix::memory
