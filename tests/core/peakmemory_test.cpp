// The peak-memory measure that the memory tests rest on.
#include "peakmemory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

constexpr size_t MiB = size_t{1} << 20;

// Makes Bytes resident, then frees them.
void Touch(size_t Bytes) {
    std::vector<char> Block(Bytes, 1);
    asm volatile("" : : "r"(Block.data()) : "memory");
}

TEST(PeakMemory, WorkBelowAnEarlierPeakIsMeasuredWhole) {
    Touch(128 * MiB);
    const size_t Growth = testutil::PeakGrowth([] { Touch(32 * MiB); });
    // The system counts resident pages in batches: a little of the work may go unseen.
    EXPECT_GT(Growth, 30 * MiB);
    EXPECT_LT(Growth, 40 * MiB);
}

} // namespace
