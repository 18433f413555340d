#include "base/memory/HugePageAdvice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace tavix::memory {
namespace {

// Advice never changes what a buffer holds or how it is used, whatever its size or alignment.
TEST(HugePageAdviceTest, AdvisedBuffersKeepTheirContentAndStayUsable) {
    for (size_t count : {size_t(0), size_t(1), size_t(3) << 20, (size_t(9) << 20) + 7}) {
        std::vector<uint8_t> buffer;
        buffer.reserve(count);
        adviseHugePages(buffer);
        buffer.resize(count);
        std::iota(buffer.begin(), buffer.end(), uint8_t(0));
        for (size_t i = 0; i < count; i += 4093) ASSERT_EQ(buffer[i], uint8_t(i)) << count;
    }
    adviseHugePages(nullptr, size_t(8) << 20);  // nothing to advise
}

}  // namespace
}  // namespace tavix::memory
