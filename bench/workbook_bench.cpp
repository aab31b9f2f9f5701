// pdfcore workbook on a 20-page LibreOffice Calc PDF of 5,000 numeric cells in ruled sheets,
// beside pdftotext -layout of the same file (no tool of the system writes tables into a
// spreadsheet); each run once under /usr/bin/time -v: time, peak memory and the styles the
// workbook registered (ratios below 1 mean pdfcore is faster).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/test_scratch_folder.h"
#include "bench/bench_programs.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::Measure;
using BenchPrograms::Measures;
using BenchPrograms::RunTimed;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// 625 rows of 8 ruled numeric cells, about 13 pages, made once.
std::string CalcSample(std::string& error) {
    return BenchPrograms::RuledCalcSample("workbook-calc-5000.pdf", 625, error);
}

void RunTool(
    benchmark::State& state, const std::string& name,
    const std::function<std::vector<std::string>(const std::string&, const fs::path&)>& command) {
    std::string error;
    const std::string pdf = CalcSample(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    Measure measure;
    for (auto _ : state) {
        if (!RunTimed(command(pdf, scratch.Path()), scratch / "time.txt", measure,
                      scratch / "out.txt")) {
            state.SkipWithError((name + " failed").c_str());
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    Measures()[name] = measure;
    state.counters["peak_MB"] = measure.peakMegabytes;
    if (name != "pdfcore")
        return;
    // "worksheets N styles M"
    std::istringstream printed(Core::Testing::ScratchFolder::Read(scratch / "out.txt"));
    std::string word;
    double sheets = 0;
    double styles = 0;
    printed >> word >> sheets >> word >> styles;
    state.counters["worksheets"] = sheets;
    state.counters["styles"] = styles;
    const auto other = Measures().find("pdftotext");
    if (other != Measures().end() && other->second.seconds > 0)
        state.counters["time_vs_pdftotext"] = measure.seconds / other->second.seconds;
}

void BM_CalcPdftotextLayout(benchmark::State& state) {
    RunTool(state, "pdftotext", [](const std::string& pdf, const fs::path&) {
        return std::vector<std::string>{"pdftotext", "-layout", pdf, "/dev/null"};
    });
}
void BM_CalcPdfcoreWorkbook(benchmark::State& state) {
    RunTool(state, "pdfcore", [](const std::string& pdf, const fs::path& scratch) {
        return std::vector<std::string>{kPdfcore, "workbook", pdf, (scratch / "book.xml").string()};
    });
}
BENCHMARK(BM_CalcPdftotextLayout)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcPdfcoreWorkbook)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
