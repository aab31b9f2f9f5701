#pragma once

// Benchmark support: a word searched in a PDF's text by another program, `pdftotext | grep -o -i`
// or `mutool draw -F txt | grep -o -i`, or by `pdfcore find`; each prints one line per hit.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "tests/support/test_scratch_folder.h"

namespace BenchPrograms {

inline std::vector<std::string> TextSearchCommand(const std::string& tool, const std::string& pdf,
                                                  const std::string& word) {
    if (tool == "pdfcore")
        return {std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore", "find", pdf, word};
    const std::string text =
        tool == "mutool" ? R"(mutool draw -q -F txt -o - "$0")" : R"(pdftotext "$0" -)";
    return {"sh", "-c", text + R"( | grep -o -i -e "$1")", pdf, word};
}

inline double LineCountOf(const std::filesystem::path& output) {
    std::ifstream in(output);
    double count = 0;
    for (std::string line; std::getline(in, line);)
        ++count;
    return count;
}

// Runs the tool's search of the word in the 600-page manual, `runs` times for each iteration
// with the least of each figure kept (a shared machine only ever adds to them); its figures are
// kept under word + tool, with the hits and peak memory as counters.
inline bool SearchManualWith(benchmark::State& state, const std::string& tool,
                             const std::string& word, Measure& measure, int runs = 1) {
    std::string error;
    const std::string pdf = ManualOf600Pages(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return false;
    }
    Core::Testing::ScratchFolder scratch;
    const std::filesystem::path out = scratch / "hits.txt";
    for (auto _ : state) {
        Measure best;
        for (int run = 0; run < runs; ++run) {
            // pdfcore find and grep answer 1 when nothing matches.
            if (!RunTimed(TextSearchCommand(tool, pdf, word), scratch / "time.txt", measure, out,
                          {0, 1})) {
                state.SkipWithError((tool + " failed").c_str());
                return false;
            }
            if (run == 0) {
                best = measure;
                continue;
            }
            best.seconds = std::min(best.seconds, measure.seconds);
            best.cpuSeconds = std::min(best.cpuSeconds, measure.cpuSeconds);
            best.peakMegabytes = std::min(best.peakMegabytes, measure.peakMegabytes);
        }
        measure = best;
        state.SetIterationTime(measure.seconds);
    }
    Measures()[word + tool] = measure;
    state.counters["peak_MB"] = measure.peakMegabytes;
    state.counters["hits"] = LineCountOf(out);
    return true;
}

}  // namespace BenchPrograms
