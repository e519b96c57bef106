/*
 * Checks kisworth::SplitCounts, which rewrites a prior and a next count in place so they share an
 * available total, against a table of worked values, one named test per row.
 */
#include <gtest/gtest.h>

#include "reminder/forthcoming.h"

namespace {

// One row: the two counts passed in, the total, and the counts expected back. Each share may round
// up, so 3, 3, 3 expects 2 and 2, four in all.
struct TSplitCase {
    int32_t Prior, Next, Avail;
    int32_t NewPrior, NewNext;
};

// Exact products rounded half to even: 1, 9, 5 lands just above 0.5 because the double
// nearest 0.1 lies above it; 1, 5, 3 just below 0.5 and just above 2.5.
const TSplitCase SplitCases[] = {
    {3, 3, 3, 2, 2},   {3, 3, 1, 0, 0}, {3, 3, 5, 2, 2},
    {10, 10, 7, 4, 4}, {1, 3, 2, 0, 2}, {3, 1, 2, 2, 0},
    {2, 6, 4, 1, 3},   {0, 5, 3, 0, 3}, {5, 0, 3, 3, 0},
    {2, 1, 2, 1, 1},   {1, 9, 5, 1, 5}, {1, 5, 3, 0, 3},
    {0, 0, 0, 0, 0},   {7, 3, 0, 0, 0}, {1, 2, 2147483647, 715827882, 1431655765},
};

class SplitCounts : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(SplitCounts, SharesTheAvailableAnniversaries) {
    const TSplitCase &C = GetParam();
    // Copies, since SplitCounts writes its results back through these two.
    int32_t Prior = C.Prior;
    int32_t Next = C.Next;
    kisworth::SplitCounts(Prior, Next, C.Avail);
    EXPECT_EQ(Prior, C.NewPrior);
    EXPECT_EQ(Next, C.NewNext);
}

INSTANTIATE_TEST_SUITE_P(WorkedValues, SplitCounts, ::testing::ValuesIn(SplitCases),
                         [](const auto &Info) {
                             const TSplitCase &C = Info.param;
                             // Names are built from the inputs alone, so no two rows may share all
                             // three.
                             return "P" + std::to_string(C.Prior) + "N" + std::to_string(C.Next) +
                                    "A" + std::to_string(C.Avail);
                         });

} // namespace
