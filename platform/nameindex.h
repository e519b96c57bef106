// Ids looked up by name without regard to ASCII case, the names kept by the caller.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/asciicase.h"
#include "platform/bulkallocator.h"

namespace platform::detail {

inline bool SameName(std::string_view A, std::string_view B) {
    return SameAsciiText(A, B);
}

inline uint32_t HashName(std::string_view Name) {
    uint64_t Hash = 14695981039346656037u;
    for (const char Ch : Name)
        Hash = (Hash ^ static_cast<unsigned char>(AsciiLower(Ch))) * 1099511628211u;
    Hash ^= Hash >> 32;
    Hash *= 0xff51afd7ed558ccdu;
    return static_cast<uint32_t>(Hash ^ (Hash >> 29));
}

// Open-addressing index of ids by name, ignoring ASCII case; NameOf(id) gives an id's name, so
// the index holds no strings of its own.
class NameIndex {
public:
    template <class NameOf>
    std::optional<uint32_t> Find(std::string_view Name, const NameOf &Names) const {
        if (FSlots.empty())
            return std::nullopt;
        const uint32_t Hash = HashName(Name);
        for (size_t I = Hash & Mask();; I = (I + 1) & Mask()) {
            const Slot &S = FSlots[I];
            if (S.Id == Empty)
                return std::nullopt;
            if (S.Id != Deleted && S.Hash == Hash && SameName(Names(S.Id), Name))
                return S.Id;
        }
    }

    // The id already held under Name, or Id after adding it.
    template <class NameOf> uint32_t Add(std::string_view Name, uint32_t Id, const NameOf &Names) {
        return Insert(Name, Id, Names, false);
    }

    // The id held under Name before, or Id when there was none; Name now gives Id.
    template <class NameOf> uint32_t Put(std::string_view Name, uint32_t Id, const NameOf &Names) {
        return Insert(Name, Id, Names, true);
    }

    // The id that was held under Name.
    template <class NameOf>
    std::optional<uint32_t> Remove(std::string_view Name, const NameOf &Names) {
        if (FSlots.empty())
            return std::nullopt;
        const uint32_t Hash = HashName(Name);
        for (size_t I = Hash & Mask(); FSlots[I].Id != Empty; I = (I + 1) & Mask())
            if (FSlots[I].Id != Deleted && FSlots[I].Hash == Hash &&
                SameName(Names(FSlots[I].Id), Name)) {
                --FLive;
                return std::exchange(FSlots[I].Id, Deleted);
            }
        return std::nullopt;
    }

    void Reserve(size_t Count) {
        if (Count * 2 > FSlots.size())
            Grow(std::bit_ceil(Count * 2));
    }

private:
    static constexpr uint32_t Empty = UINT32_MAX, Deleted = UINT32_MAX - 1;
    struct Slot {
        uint32_t Hash = 0, Id = Empty;
    };
    BulkVector<Slot> FSlots;
    size_t FUsed = 0; // slots not empty, deleted ones included
    size_t FLive = 0;

    size_t Mask() const { return FSlots.size() - 1; }

    // One probe: the name's slot, or else the first free one on the way.
    template <class NameOf>
    uint32_t Insert(std::string_view Name, uint32_t Id, const NameOf &Names, bool Replace) {
        // Sized by the live names, so that the slots of erased ones are dropped, not doubled.
        if ((FUsed + 1) * 2 > FSlots.size())
            Grow(std::max<size_t>(16, std::bit_ceil((FLive + 1) * 4)));
        const uint32_t Hash = HashName(Name);
        std::optional<size_t> Free;
        size_t I = Hash & Mask();
        for (; FSlots[I].Id != Empty; I = (I + 1) & Mask()) {
            Slot &S = FSlots[I];
            if (S.Id == Deleted)
                Free = Free.value_or(I);
            else if (S.Hash == Hash && SameName(Names(S.Id), Name))
                return Replace ? std::exchange(S.Id, Id) : S.Id;
        }
        FUsed += Free ? 0 : 1;
        ++FLive;
        FSlots[Free.value_or(I)] = {Hash, Id};
        return Id;
    }

    void Grow(size_t Size) {
        BulkVector<Slot> Old(Size);
        Old.swap(FSlots);
        FUsed = 0;
        for (const Slot &S : Old)
            if (S.Id != Empty && S.Id != Deleted) {
                size_t I = S.Hash & Mask();
                while (FSlots[I].Id != Empty)
                    I = (I + 1) & Mask();
                FSlots[I] = S;
                ++FUsed;
            }
    }
};

} // namespace platform::detail
