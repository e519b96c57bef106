/*
 * Reads the steady clock in milliseconds, cuts it to 32 bits and adds the test offset, both of
 * which wrap modulo 2^32.
 */
#include "platform/tickcount.h"

#include <atomic>
#include <chrono>

namespace platform {

namespace {
std::atomic<uint32_t> TickOffset{0};
} // namespace

uint32_t GetTickCount() {
    using namespace std::chrono;
    const auto Elapsed = duration_cast<milliseconds>(steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(Elapsed.count()) + TickOffset.load();
}

void SetTickOffsetForTest(uint32_t Offset) {
    TickOffset = Offset;
}

} // namespace platform
