// Loads arbitrary bytes as an anniversaries list, saves it and loads it back: the second load
// must give the same anniversaries as the first.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/evntlist.h"

namespace {

// A carriage return inside a text is a line break to the file, so it is saved as a blank.
std::string Saved(std::string Text) {
    std::replace(Text.begin(), Text.end(), '\r', ' ');
    return Text;
}

std::string Snapshot(const TEventsList &L) {
    std::string Out;
    for (int M = 1; M <= 12; ++M)
        for (TListNode *N = L.Months[M]->Head; N; N = N->Next) {
            const auto *I = static_cast<TEventItem *>(N);
            Out += std::to_string(M) + ":" + std::to_string(I->DayNumber) + ":" +
                   std::to_string(I->OrigYear) + ":" + Saved(I->EventText) + "\n";
        }
    return Out;
}

const std::string &ScratchFile() {
    static const std::string Name = "/tmp/evntlist-fuzz-" + std::to_string(::getpid()) + ".evt";
    return Name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
    std::ofstream(ScratchFile(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(Data), static_cast<std::streamsize>(Size));
    TEventsList First;
    First.LoadFromFile(ScratchFile());
    First.Save();
    TEventsList Second;
    Second.LoadFromFile(ScratchFile());
    if (Snapshot(First) != Snapshot(Second))
        std::abort();
    return 0;
}
