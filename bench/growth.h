// Timing how a piece of work grows with its input: the tenfold input against the other.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

inline double Milliseconds(const std::function<void()> &Work) {
    const auto Start = std::chrono::steady_clock::now();
    Work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start)
        .count();
}

// The two runs take turns, so that a machine whose speed drifts meanwhile weighs on both alike;
// the iteration time is the pair's.
inline void ReportGrowth(benchmark::State &State, const std::function<double()> &Short,
                         const std::function<double()> &Long) {
    double ShortTotal = 0, LongTotal = 0;
    for (auto _ : State) {
        const double ShortRun = Short(), LongRun = Long();
        ShortTotal += ShortRun;
        LongTotal += LongRun;
        State.SetIterationTime((ShortRun + LongRun) / 1000);
    }
    const auto Runs = static_cast<double>(State.iterations());
    State.counters["short_ms"] = ShortTotal / Runs;
    State.counters["long_ms"] = LongTotal / Runs;
    State.counters["ratio"] = LongTotal / ShortTotal;
}
