// Loading and saving generated anniversaries lists, and the reminder's next-anniversary query.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/evntlist.h"
#include "generatedlist.h"
#include "testutil.h"

namespace {

// Written by a list that is gone before the loads, as when a program opens a list file: a
// list still held would keep the heap's top above each load, and the allocator would hand the
// load's memory back to the system every time.
std::string WriteList(const testutil::TempDir &Dir, int Count) {
    TEventsList Source;
    FillGenerated(Source, Count);
    Source.FileName = Dir.File("bench.evt");
    Source.Save();
    return Source.FileName;
}

void BM_Load(benchmark::State &State) {
    testutil::TempDir Dir;
    const std::string FileName = WriteList(Dir, static_cast<int>(State.range(0)));
    for (auto _ : State) {
        TEventsList L;
        L.LoadFromFile(FileName);
        benchmark::DoNotOptimize(L.EventCount());
    }
}
BENCHMARK(BM_Load)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State &State) {
    testutil::TempDir Dir;
    TEventsList L;
    FillGenerated(L, static_cast<int>(State.range(0)));
    L.FileName = Dir.File("bench.evt");
    L.Save();
    for (auto _ : State)
        L.Save();
}
BENCHMARK(BM_Save)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FindNext(benchmark::State &State) {
    TEventsList L;
    FillGenerated(L, 10000);
    using namespace std::chrono;
    const TDateTime Late = local_days{2026y / 12 / 30};
    for (auto _ : State)
        benchmark::DoNotOptimize(L.FindNext(Late));
}
BENCHMARK(BM_FindNext)->Unit(benchmark::kMicrosecond);

} // namespace
