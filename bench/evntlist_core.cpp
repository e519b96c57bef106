// Loading and saving generated anniversaries lists, how that grows with the list, and the
// reminder's next-anniversary query.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/evntlist.h"
#include "generatedlist.h"
#include "growth.h"
#include "testutil.h"

namespace {

// Written by a list that is gone before the loads, as when a program opens a list file: a
// list still held would keep the heap's top above each load, and the allocator would hand the
// load's memory back to the system every time.
std::string WriteList(const testutil::TempDir &Dir, int Count) {
    TEventsList Source;
    FillGenerated(Source, Count);
    Source.FileName = Dir.File("bench" + std::to_string(Count) + ".evt");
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

void BM_LoadGrowth(benchmark::State &State) {
    testutil::TempDir Dir;
    const auto Count = static_cast<int>(State.range(0));
    const std::string Short = WriteList(Dir, Count), Long = WriteList(Dir, Count * 10);
    const auto Load = [](const std::string &FileName) {
        return Milliseconds([&] {
            TEventsList L;
            L.LoadFromFile(FileName);
            benchmark::DoNotOptimize(L.EventCount());
        });
    };
    ReportGrowth(
        State, [&] { return Load(Short); }, [&] { return Load(Long); });
}
BENCHMARK(BM_LoadGrowth)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_SaveGrowth(benchmark::State &State) {
    testutil::TempDir Dir;
    const auto Count = static_cast<int>(State.range(0));
    TEventsList Short, Long;
    FillGenerated(Short, Count);
    FillGenerated(Long, Count * 10);
    Short.FileName = Dir.File("short.evt");
    Long.FileName = Dir.File("long.evt");
    Short.Save();
    Long.Save();
    ReportGrowth(
        State, [&] { return Milliseconds([&] { Short.Save(); }); },
        [&] { return Milliseconds([&] { Long.Save(); }); });
}
BENCHMARK(BM_SaveGrowth)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime();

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
