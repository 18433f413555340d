#include "base/memory/HugePageAdvice.h"

#include <cstdint>
#include <sys/mman.h>

namespace tavix::memory {

namespace {

constexpr uintptr_t kHugePage = uintptr_t(2) << 20;  // 2 MiB, the huge page of x86-64 (and of arm64 with 4 KiB pages)

}  // namespace

void adviseHugePages(void* data, size_t bytes) {
    if (!data || bytes < 2 * kHugePage) return;  // too small to hold an aligned huge page worth the call
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHugePage - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace tavix::memory
