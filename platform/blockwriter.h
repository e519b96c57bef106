// Buffered writing of a file's lines through a descriptor.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/descriptor.h"

namespace platform::detail {

// Gathers the many short pieces of a file into large writes.
class BlockWriter {
public:
    // LineEnd is what a line lacking one gets when more follows.
    BlockWriter(int Fd, std::string_view LineEnd) : FFd(Fd), FLineEnd(LineEnd) {}

    // One that writes nothing and only counts, for the length of what a writer would write.
    static BlockWriter Counter(std::string_view LineEnd) { return BlockWriter(NoFile, LineEnd); }

    // Only a file's last line can lack its line end; it gets one when more follows.
    void PutLines(std::string_view Text) {
        if (Text.empty())
            return;
        if (FLast && *FLast != '\n' && *FLast != '\r')
            Put(FLineEnd);
        Put(Text);
        FLast = Text.back();
    }

    // Bytes before the first line, such as a byte-order mark: no line end comes after them.
    void PutPrefix(std::string_view Text) { Put(Text); }

    bool Finish() {
        Flush();
        return FGood;
    }

    // Every byte put so far.
    size_t Length() const { return FLength; }

private:
    static constexpr size_t Capacity = 64 * 1024;
    static constexpr int NoFile = -1;
    int FFd;
    std::string_view FLineEnd;
    std::unique_ptr<char[]> FBuffer = std::make_unique_for_overwrite<char[]>(Capacity);
    size_t FUsed = 0;
    std::optional<char> FLast; // none before the first line; a line may end in any byte

    bool FGood = true;
    size_t FLength = 0;

    void Put(std::string_view Text) {
        FLength += Text.size();
        if (FFd == NoFile)
            return;
        if (FUsed + Text.size() > Capacity)
            Flush();
        if (Text.size() >= Capacity) {
            FGood = FGood && WriteAll(FFd, Text);
            return;
        }
        std::copy(Text.begin(), Text.end(), FBuffer.get() + FUsed);
        FUsed += Text.size();
    }

    void Flush() {
        FGood = FGood && WriteAll(FFd, {FBuffer.get(), FUsed});
        FUsed = 0;
    }
};

} // namespace platform::detail
