// The document-wide text search as a program: `pdfcore find` of a frequent and a rare word in
// the 600-page bash manual beside the text of pdftotext and of mutool searched by `grep -o -i`,
// with the hits each found and the peak memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/test_scratch_folder.h"
#include "bench/bench_programs.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::Measure;
using BenchPrograms::Measures;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// A word on nearly every line, and one on a few pages.
constexpr const char* kFrequent = "the";
constexpr const char* kRare = "xtrace";

// The command that prints one line per hit of the word.
std::vector<std::string> Command(const std::string& tool, const std::string& pdf,
                                 const std::string& word) {
    if (tool == "pdfcore")
        return {kPdfcore, "find", pdf, word};
    const std::string text =
        tool == "mutool" ? R"(mutool draw -q -F txt -o - "$0")" : R"(pdftotext "$0" -)";
    return {"sh", "-c", text + R"( | grep -o -i -e "$1")", pdf, word};
}

double LineCount(const fs::path& output) {
    std::ifstream in(output);
    double count = 0;
    for (std::string line; std::getline(in, line);)
        ++count;
    return count;
}

void FindWith(benchmark::State& state, const std::string& tool, const std::string& word) {
    std::string error;
    const std::string pdf = BenchPrograms::ManualOf600Pages(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    const fs::path out = scratch / "hits.txt";
    Measure measure;
    for (auto _ : state) {
        // pdfcore find and grep answer 1 when nothing matches.
        if (!BenchPrograms::RunTimed(Command(tool, pdf, word), scratch / "time.txt", measure, out,
                                     {0, 1})) {
            state.SkipWithError((tool + " failed").c_str());
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    Measures()[word + tool] = measure;
    state.counters["peak_MB"] = measure.peakMegabytes;
    state.counters["hits"] = LineCount(out);
    if (tool == "pdfcore") {
        for (const char* other : {"mutool", "pdftotext"}) {
            const auto found = Measures().find(word + other);
            if (found != Measures().end() && found->second.seconds > 0)
                state.counters[std::string("time_vs_") + other] =
                    measure.seconds / found->second.seconds;
        }
    }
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
