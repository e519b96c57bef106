/*
 * Measures the platform INI reader and writer on generated files shaped like a list file. The
 * files are read key by key with and without a batch, rewritten by one batch of erases and writes,
 * and read through one long section either key by key or whole with ReadSection. Each benchmark
 * writes its file once into a temporary folder before timing. It then opens a fresh TIniFile on
 * every iteration, so opening and parsing the file is part of each measured run.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/inifile.h"
#include "testutil.h"

namespace {

// GenerateFile, ReadEverything and the write benchmark must build the same names to reach existing
// sections. Index 0 gives "S0".
std::string SectionName(int I) {
    return "S" + std::to_string(I);
}

// Shaped like a list file: one section per anniversary with three keys, and month sections
// naming them.
std::string GenerateFile(const testutil::TempDir &Folder, int Sections) {
    // The section count in the name keeps files of different sizes apart.
    const std::string Path = Folder.File("list" + std::to_string(Sections) + ".ini");
    std::ofstream Out(Path, std::ios::binary);
    for (int M = 0; M < 12; ++M) {
        // Integer division drops the remainder. For 10000 sections each month lists 833, so months
        // name 9996 sections, and month M names S(M*833+1) to S(M*833+833).
        Out << "[Month" << M << "]\nNumberOfItems=" << Sections / 12 << "\n";
        for (int K = 1; K <= Sections / 12; ++K)
            Out << K << "=" << SectionName(M * (Sections / 12) + K) << "\n";
    }
    // Every section from S0 up is written, including those no month names. DayNumber cycles 1 to
    // 31, so I=31 gives 1 again.
    for (int I = 0; I < Sections; ++I)
        Out << "[" << SectionName(I) << "]\nDayNumber=" << I % 31 + 1
            << "\nEventText=Anniversary number " << I << "\nOrigYear=" << 1900 + I % 120 << "\n";
    return Path;
}

// The three keys GenerateFile writes into each anniversary section.
const char *const Keys[] = {"DayNumber", "EventText", "OrigYear"};

// Each month's count comes from the file's NumberOfItems, with 0 when absent, so the listed names
// read match what GenerateFile wrote. Every section's three keys follow.
void ReadEverything(platform::TIniFile &Ini, int Sections) {
    for (int M = 0; M < 12; ++M) {
        const std::string Month = "Month" + std::to_string(M);
        const int32_t N = Ini.ReadInteger(Month, "NumberOfItems", 0);
        for (int K = 1; K <= N; ++K)
            benchmark::DoNotOptimize(Ini.ReadString(Month, std::to_string(K), ""));
    }
    for (int I = 0; I < Sections; ++I)
        for (const char *Key : Keys)
            benchmark::DoNotOptimize(Ini.ReadString(SectionName(I), Key, ""));
}

// The same reads as BM_IniReadAllKeysWithoutBatch, so the difference between the two runs is the
// batch alone.
void BM_IniReadAllKeysInBatch(benchmark::State &State) {
    const testutil::TempDir Folder;
    const int Sections = static_cast<int>(State.range(0));
    const std::string Path = GenerateFile(Folder, Sections);
    for (auto _ : State) {
        platform::TIniFile Ini(Path);
        Ini.Batch([&] { ReadEverything(Ini, Sections); });
    }
}
BENCHMARK(BM_IniReadAllKeysInBatch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Only 10000 sections run without a batch.
void BM_IniReadAllKeysWithoutBatch(benchmark::State &State) {
    const testutil::TempDir Folder;
    const int Sections = static_cast<int>(State.range(0));
    const std::string Path = GenerateFile(Folder, Sections);
    for (auto _ : State) {
        platform::TIniFile Ini(Path);
        ReadEverything(Ini, Sections);
    }
}
BENCHMARK(BM_IniReadAllKeysWithoutBatch)->Arg(10000)->Unit(benchmark::kMillisecond);

// A save's pattern: erase every section, then write four keys per section, replacing the
// file once.
void BM_IniBatchOf40000Writes(benchmark::State &State) {
    const testutil::TempDir Folder;
    // Four writes per section over 10000 sections make the 40000 of the name.
    constexpr int Sections = 10000;
    const std::string Path = GenerateFile(Folder, Sections);
    for (auto _ : State) {
        platform::TIniFile Ini(Path);
        Ini.Batch([&] {
            // Month sections are not erased, so the month keys below are written over in place
            // while each anniversary section is made anew.
            for (int I = 0; I < Sections; ++I)
                Ini.EraseSection(SectionName(I));
            for (int I = 0; I < Sections; ++I) {
                const std::string Name = SectionName(I);
                Ini.WriteString("Month" + std::to_string(I % 12), std::to_string(I / 12 + 1), Name);
                Ini.WriteInteger(Name, "DayNumber", I % 31 + 1);
                Ini.WriteString(Name, "EventText", "Anniversary number " + std::to_string(I));
                Ini.WriteInteger(Name, "OrigYear", 1900 + I % 120);
            }
        });
    }
}
BENCHMARK(BM_IniBatchOf40000Writes)->Unit(benchmark::kMillisecond);

// Long sections of two shapes: settings followed by 16 MiB of blank lines, and 100,000 keys.
// Reading one key by key should cost about what reading it whole does; the batch keeps the file's
// checks for changes by others out of it.
struct LongSection {
    std::string Path;
    // Every key of [Long] in file order, with "Last" at the end.
    std::vector<std::string> Keys;
};

LongSection GenerateLongSection(const testutil::TempDir &Folder, bool Blanks) {
    LongSection Result{Folder.File(Blanks ? "blanks.ini" : "keys.ini"), {}};
    std::ofstream Out(Result.Path, std::ios::binary);
    Out << "[Before]\nk=1\n[Long]\n";
    // The blanks shape holds 10 keys before its blank lines; the keys shape holds 100000.
    const int Count = Blanks ? 10 : 100000;
    for (int I = 0; I < Count; ++I) {
        Result.Keys.push_back("Key" + std::to_string(I));
        Out << Result.Keys.back() << "=" << I << "\n";
    }
    // 16 << 20 is 16,777,216 newline characters, all inside [Long] before "Last".
    if (Blanks)
        Out << std::string(16 << 20, '\n');
    // "Last" comes after any blank lines, and sections before and after keep [Long] away from both
    // ends of the file.
    Out << "Last=1\n[After]\nk=2\n";
    Result.Keys.push_back("Last");
    return Result;
}

void BM_IniLongSectionKeyByKey(benchmark::State &State) {
    const testutil::TempDir Folder;
    // Any nonzero argument chooses the blanks shape.
    const LongSection Section = GenerateLongSection(Folder, State.range(0) != 0);
    for (auto _ : State) {
        platform::TIniFile Ini(Section.Path);
        Ini.Batch([&] {
            for (const std::string &Key : Section.Keys)
                benchmark::DoNotOptimize(Ini.ReadString("Long", Key, ""));
        });
    }
}
BENCHMARK(BM_IniLongSectionKeyByKey)
    ->ArgName("blanks")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

// Reads the same section in one ReadSection pass, without a batch.
void BM_IniLongSectionWhole(benchmark::State &State) {
    const testutil::TempDir Folder;
    const LongSection Section = GenerateLongSection(Folder, State.range(0) != 0);
    for (auto _ : State) {
        platform::TIniFile Ini(Section.Path);
        Ini.ReadSection("Long", [](std::string_view Key, std::string_view Value) {
            // Each key and value is copied out of its view so the work on them cannot be dropped.
            benchmark::DoNotOptimize(std::string(Key));
            benchmark::DoNotOptimize(std::string(Value));
        });
    }
}
BENCHMARK(BM_IniLongSectionWhole)->ArgName("blanks")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
