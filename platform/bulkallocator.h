// Large arrays in 2 MiB pages, for the bytes and indexes of long files.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace platform::detail {

inline constexpr size_t HugePage = size_t{2} << 20;
inline constexpr size_t BulkBytes = size_t{256} << 10; // from here on a huge page pays for itself

inline size_t RoundUp(size_t Size, size_t Unit) {
    return (Size + Unit - 1) / Unit * Unit;
}

// The big arrays of a long file (its bytes, its sections, their index) in 2 MiB pages where the
// system offers them: the first touches of that many 4 KiB pages can take longer than all the
// parsing.
template <class T> struct BulkAllocator {
    using value_type = T;
    BulkAllocator() = default;
    template <class U> BulkAllocator(const BulkAllocator<U> &) {}

    T *allocate(size_t Count) {
        const size_t Bytes = Count * sizeof(T);
        if (Bytes < BulkBytes)
            return std::allocator<T>().allocate(Count);
        // Over-mapped by a page so that the block can start on a 2 MiB boundary.
        const size_t Size = RoundUp(Bytes, HugePage);
        void *Raw = ::mmap(nullptr, Size + HugePage, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (Raw == MAP_FAILED)
            throw std::bad_alloc();
        const auto RawStart = reinterpret_cast<uintptr_t>(Raw);
        const uintptr_t Start = RoundUp(RawStart, HugePage);
        if (Start > RawStart)
            ::munmap(Raw, Start - RawStart);
        ::munmap(reinterpret_cast<void *>(Start + Size), RawStart + HugePage - Start);
        ::madvise(reinterpret_cast<void *>(Start), Size, MADV_HUGEPAGE);
        return reinterpret_cast<T *>(Start);
    }

    void deallocate(T *Block, size_t Count) {
        const size_t Bytes = Count * sizeof(T);
        if (Bytes < BulkBytes)
            std::allocator<T>().deallocate(Block, Count);
        else
            ::munmap(Block, RoundUp(Bytes, HugePage));
    }

    // Left uninitialised where the type allows: a file's bytes are read over them at once.
    template <class U> void construct(U *Place) { ::new (static_cast<void *>(Place)) U; }
    template <class U, class... Args> void construct(U *Place, Args &&...Arguments) {
        ::new (static_cast<void *>(Place)) U(std::forward<Args>(Arguments)...);
    }

    bool operator==(const BulkAllocator &) const { return true; }
};

using Bytes = std::vector<char, BulkAllocator<char>>;
template <class T> using BulkVector = std::vector<T, BulkAllocator<T>>;

} // namespace platform::detail
