// The document-wide text search as a program: `pdfcore find` of a frequent and a rare word in
// the 600-page bash manual beside the text of pdftotext and of mutool searched by `grep -o -i`,
// with the hits each found and the peak memory, each the best of three runs; pdfcore's runs
// state their aim, for the wall time and for the processor time (a pipeline's two programs
// together), which a busy machine scatters less.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_programs.h"
#include "bench/text_search_peers.h"

namespace {

using BenchPrograms::Measure;
using BenchPrograms::Measures;

// A word on nearly every line, and one on a few pages.
constexpr const char* kFrequent = "the";
constexpr const char* kRare = "xtrace";

// Runs of each program, of which the best counts.
constexpr int kRuns = 3;

void FindWith(benchmark::State& state, const std::string& tool, const std::string& word) {
    Measure measure;
    if (!BenchPrograms::SearchManualWith(state, tool, word, measure, kRuns) || tool != "pdfcore")
        return;
    for (const char* other : {"mutool", "pdftotext"}) {
        const auto found = Measures().find(word + other);
        if (found != Measures().end() && found->second.seconds > 0) {
            state.counters[std::string("time_vs_") + other] =
                measure.seconds / found->second.seconds;
            if (found->second.cpuSeconds > 0) {
                state.counters[std::string("cpu_vs_") + other] =
                    measure.cpuSeconds / found->second.cpuSeconds;
            }
            if (found->second.peakMegabytes > 0) {
                state.counters[std::string("memory_vs_") + other] =
                    measure.peakMegabytes / found->second.peakMegabytes;
            }
        }
    }
    state.SetLabel(
        "aim: time_vs_mutool and cpu_vs_mutool <= 1 (its text through grep), memory_vs_mutool "
        "<= 1.3");
}

// The references first, so that pdfcore's run can report the ratios.
BENCHMARK_CAPTURE(FindWith, FrequentMutool, "mutool", kFrequent)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(FindWith, FrequentPdftotext, "pdftotext", kFrequent)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(FindWith, FrequentPdfcore, "pdfcore", kFrequent)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(FindWith, RareMutool, "mutool", kRare)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(FindWith, RarePdftotext, "pdftotext", kRare)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(FindWith, RarePdfcore, "pdfcore", kRare)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
