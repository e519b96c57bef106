// Peak memory of a piece of work, and long files written without holding them in memory.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

namespace testutil {

inline size_t PeakResidentBytes() {
    rusage Usage{};
    ::getrusage(RUSAGE_SELF, &Usage);
    return static_cast<size_t>(Usage.ru_maxrss) * 1024;
}

// How far the process's peak resident memory rose while Work ran. Anything held at a peak
// before hides as much, so the work comes before any other large allocation of the test.
inline size_t PeakGrowth(const std::function<void()> &Work) {
    const size_t Before = PeakResidentBytes();
    Work();
    return PeakResidentBytes() - Before;
}

// Head, Count copies of Fill, then Tail, written in pieces so that no copy of the whole is
// ever in memory.
inline void WriteLongFile(const std::filesystem::path &Path, std::string_view Head,
                          std::string_view Fill, size_t Count, std::string_view Tail) {
    std::ofstream Out(Path, std::ios::binary);
    Out << Head;
    std::string Block;
    for (size_t I = 0; I < 4096; ++I)
        Block += Fill;
    for (size_t Done = 0; Done < Count; Done += 4096)
        Out.write(Block.data(),
                  static_cast<std::streamsize>(Fill.size() * std::min<size_t>(4096, Count - Done)));
    Out << Tail;
}

} // namespace testutil
