// Peak memory of a piece of work, and long files written without holding them in memory.
#pragma once

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testutil {

// A memory field of /proc/self/status ("VmHWM", "VmRSS") in bytes.
inline size_t StatusBytes(std::string_view Field) {
    std::ifstream Status("/proc/self/status");
    for (std::string Line; std::getline(Status, Line);)
        if (Line.starts_with(Field) && Line.size() > Field.size() && Line[Field.size()] == ':')
            return std::stoull(Line.substr(Field.size() + 1)) * 1024;
    throw std::runtime_error("/proc/self/status has no " + std::string(Field));
}

// How far the process's resident memory rose, at its highest while Work ran, above what it held
// when Work began. The high-water mark is brought down to the present first, so an earlier and
// larger test hides nothing, and the heap's free memory goes back to the system, so Work cannot
// hide in it. Throws when the mark cannot be brought down: a rise measured from an older peak
// would say nothing.
inline size_t PeakGrowth(const std::function<void()> &Work) {
    ::malloc_trim(0);
    if (std::ofstream Reset("/proc/self/clear_refs"); !(Reset << "5" << std::flush))
        throw std::runtime_error("the peak memory cannot be reset: /proc/self/clear_refs");
    const size_t Before = StatusBytes("VmHWM");
    // Reading the files may take a page or two, never a megabyte.
    if (Before > StatusBytes("VmRSS") + (1 << 20))
        throw std::runtime_error("the peak memory was not reset: VmHWM " + std::to_string(Before) +
                                 " bytes");
    Work();
    return StatusBytes("VmHWM") - Before;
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
