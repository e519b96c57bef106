// A millisecond tick counter that wraps like a 32-bit system counter.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds of the monotonic clock, modulo 2^32; callers take differences in unsigned
// 32-bit arithmetic so that a wrap between two readings does no harm.
uint32_t GetTickCount();

// Tests move the counter, e.g. to just before the wrap; 0 restores the plain clock.
void SetTickOffsetForTest(uint32_t Offset);

} // namespace platform
