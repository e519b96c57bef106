// The reminder window's preparation, everything before its first paint (no countdown), and how
// it grows with the list: anniversaries spread over the year, and every one on the next date.
// A warm-up first: the first window of a run also pays for the fonts and the heap's growth.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <chrono>
#include <memory>
#include <string>

#include "core/dateutil.h"
#include "core/evntlist.h"
#include "generatedlist.h"
#include "growth.h"
#include "platform/inifile.h"
#include "reminder/remain.h"
#include "reminder/startup.h"
#include "testutil.h"

namespace {

using namespace std::chrono;

enum class TShape { Spread, OneDay };

// Today is 1 June; the one day is 20 June, so every anniversary is a next one.
void Fill(TEventsList &List, TShape Shape, int Count) {
    if (Shape == TShape::Spread) {
        FillGenerated(List, Count);
        return;
    }
    for (int I = 0; I < Count; ++I) {
        auto *Item = new TEventItem;
        Item->DayNumber = 20;
        Item->EventText = "Anniversary number " + std::to_string(I);
        Item->OrigYear = 1900 + I % 120;
        List.Months[6]->AddSorted(Item);
    }
}

// Showing the window lists its anniversaries, marking them shown.
void ForgetShown(TEventsList &List) {
    for (int32_t M = 1; M <= 12; ++M)
        for (TListNode *X = List.Months[M]->Head; X != nullptr; X = X->Next)
            static_cast<TEventItem *>(X)->Shown = false;
}

double Prepare(TEventsList &List) {
    EventsList = &List;
    std::unique_ptr<kisworth::TfrmMain> Form;
    const double Time = Milliseconds([&] {
        Form = std::make_unique<kisworth::TfrmMain>();
        Form->show();
    });
    benchmark::DoNotOptimize(Form->lstEvents->count());
    Form.reset();
    QCoreApplication::processEvents();
    EventsList = nullptr;
    ForgetShown(List);
    return Time;
}

void BM_WindowGrowth(benchmark::State &State, TShape Shape) {
    const testutil::TempDir Dir;
    testutil::WriteFile(Dir.File("TOLBRANE.INI"), "[Kisworth]\nPriorEvents=10\nNextEvents=10\n");
    kisworth::SettingsFile = new platform::TIniFile(Dir.File("TOLBRANE.INI"));
    Dateutil::SetNowForTest(local_days{2026y / 6 / 1} + hours{12});
    const auto Count = static_cast<int>(State.range(0));
    TEventsList Short, Long;
    Fill(Short, Shape, Count);
    Fill(Long, Shape, Count * 10);
    ReportGrowth(
        State, [&] { return Prepare(Short); }, [&] { return Prepare(Long); });
    Dateutil::SetNowForTest(std::nullopt);
    delete kisworth::SettingsFile;
    kisworth::SettingsFile = nullptr;
}
BENCHMARK_CAPTURE(BM_WindowGrowth, Spread, TShape::Spread)
    ->Arg(10000)
    ->MinWarmUpTime(0.5)
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_WindowGrowth, OneDay, TShape::OneDay)
    ->Arg(10000)
    ->MinWarmUpTime(0.5)
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

// The window needs an application object; no display but the offscreen one.
int main(int Argc, char **Argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(Argc, Argv);
    benchmark::Initialize(&Argc, Argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
