// Storage for short strings that never move while more are added.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/bulkallocator.h"

namespace platform::detail {

// Bytes of written lines, in chunks that never move, so that views into them stay valid. The
// chunks double, so that a file written whole lands in a few blocks of bulk memory.
class Arena {
public:
    std::string_view Store(std::initializer_list<std::string_view> Parts) {
        size_t Size = 0;
        for (const std::string_view Part : Parts)
            Size += Part.size();
        if (FChunks.empty() || FChunks.back().size() - FUsed < Size) {
            const size_t Next =
                FChunks.empty() ? FirstChunk : std::min(FChunks.back().size() * 2, LastChunk);
            FChunks.emplace_back(std::max(Size, Next));
            FUsed = 0;
        }
        char *const Start = FChunks.back().data() + FUsed;
        char *Out = Start;
        for (const std::string_view Part : Parts)
            Out = std::copy(Part.begin(), Part.end(), Out);
        FUsed += Size;
        return {Start, Size};
    }

private:
    static constexpr size_t FirstChunk = 64 * 1024, LastChunk = 8 << 20;
    std::vector<Bytes> FChunks;
    size_t FUsed = 0;
};

} // namespace platform::detail
