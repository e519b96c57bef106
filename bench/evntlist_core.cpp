// Loading and saving generated anniversaries lists, atomically and in place, how that grows with
// the list (also with months listed out of day order), and the reminder's next-anniversary query.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/evntlist.h"
#include "generatedlist.h"
#include "growth.h"
#include "testutil.h"

namespace {

// The order in which a file lists each month's anniversaries: the system writes them in day
// order, a hand-edited file may hold any.
enum class TShape { Ascending, Descending, Shuffled };

void Reorder(TMyLinkList &Month, TShape Shape, std::mt19937 &Random) {
    std::vector<TListNode *> Nodes;
    while (!Month.IsEmpty()) {
        Nodes.push_back(Month.Head);
        Month.Unlink(Month.Head);
    }
    if (Shape == TShape::Descending)
        std::reverse(Nodes.begin(), Nodes.end());
    else if (Shape == TShape::Shuffled)
        std::shuffle(Nodes.begin(), Nodes.end(), Random);
    for (TListNode *Node : Nodes)
        Month.InsertAfter(Month.Tail, Node);
}

// Written by a list that is gone before the loads, as when a program opens a list file: a
// list still held would keep the heap's top above each load, and the allocator would hand the
// load's memory back to the system every time.
std::string WriteList(const testutil::TempDir &Dir, int Count, TShape Shape = TShape::Ascending) {
    TEventsList Source;
    FillGenerated(Source, Count);
    std::mt19937 Random(Count);
    for (int M = 1; M <= 12; ++M)
        Reorder(*Source.Months[M], Shape, Random);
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

// A list with a second name is written over in place, its old content kept aside meanwhile: the
// price of that copy against BM_Save.
void BM_SaveInPlace(benchmark::State &State) {
    testutil::TempDir Dir;
    const testutil::ScopedEnv StateHome("XDG_STATE_HOME", Dir.File("state"));
    TEventsList L;
    FillGenerated(L, static_cast<int>(State.range(0)));
    L.FileName = Dir.File("bench.evt");
    L.Save();
    std::filesystem::create_hard_link(L.FileName, Dir.File("second name.evt"));
    for (auto _ : State)
        L.Save();
}
BENCHMARK(BM_SaveInPlace)->Arg(100000)->Unit(benchmark::kMillisecond);

// Shape 0 lists each month in day order, 1 in descending order, 2 shuffled.
void BM_LoadGrowth(benchmark::State &State) {
    testutil::TempDir Dir;
    const auto Count = static_cast<int>(State.range(0));
    const auto Shape = static_cast<TShape>(State.range(1));
    const std::string Short = WriteList(Dir, Count, Shape),
                      Long = WriteList(Dir, Count * 10, Shape);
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
BENCHMARK(BM_LoadGrowth)
    ->ArgsProduct({{10000}, {0, 1, 2}})
    ->ArgNames({"count", "shape"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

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
