#pragma once

// Benchmark support: a run's figures beside another program's, as counters of the run.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_programs.h"

namespace BenchPrograms {

// Sets "time_vs_OTHER" and "memory_vs_OTHER" to our figures over those measured under `key`
// (OTHER's own name when empty); sets nothing when that program has not run.
inline void CompareWith(benchmark::State& state, const Measure& ours, const std::string& other,
                        const std::string& key = {}) {
    const auto found = Measures().find(key.empty() ? other : key);
    if (found == Measures().end() || found->second.seconds <= 0)
        return;
    state.counters["time_vs_" + other] = ours.seconds / found->second.seconds;
    state.counters["memory_vs_" + other] = ours.peakMegabytes / found->second.peakMegabytes;
}

}  // namespace BenchPrograms
