// A file descriptor that closes itself, and whole reads and writes through one.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <string_view>
#include <utility>

#include "platform/bulkallocator.h"

namespace platform::detail {

class Descriptor {
public:
    explicit Descriptor(int Fd = -1) : FFd(Fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(Descriptor &&Other) noexcept : FFd(std::exchange(Other.FFd, -1)) {}
    Descriptor &operator=(Descriptor &&Other) noexcept {
        if (this != &Other) {
            Reset();
            FFd = std::exchange(Other.FFd, -1);
        }
        return *this;
    }
    int Get() const { return FFd; }
    void Reset() {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }

private:
    int FFd;
};

// Straight into the buffer, sized by the file and grown if the file grows meanwhile. The read
// takes turns with a save in place, which locks the file, so that it finds one version whole.
bool ReadAll(int Fd, size_t Expected, Bytes &Text);
bool WriteAll(int Fd, std::string_view Text);

} // namespace platform::detail
