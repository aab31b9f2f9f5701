// The fields of a large form: `pdfcore fields` on a 2,000-field, 20-page reportlab form, beside
// `qpdf --json=2 --json-key=acroform` and `pdftk dump_data_fields` of the same file, each once
// under /usr/bin/time -v: wall time and peak memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "bench/measure_counters.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::CompareWith;
using BenchPrograms::Measure;
using BenchPrograms::Measures;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
const std::string kScript = std::string(VORLA_FIXTURES_DIR) + "/../annotations/reportlab_fields.py";

// Made on the first call and reused from the data folder afterwards, so a change to the script or
// its two counts has no effect until form-2000.pdf is deleted. On failure the result is an empty
// string and the reason is in error.
std::string LargeForm(std::string& error) {
    const fs::path pdf = BenchPrograms::DataFolder() / "form-2000.pdf";
    if (fs::exists(pdf))
        return pdf.string();
    try {
        BenchPrograms::RunChecked({"/usr/bin/python3", kScript, pdf.string(), "2000", "20"});
    } catch (const std::exception& e) {
        // Caught here so that RunTool can skip this one benchmark with the reason, where an
        // escaping exception would end the whole run.
        error = std::string("cannot make the form: ") + e.what();
        return {};
    }
    return pdf.string();
}

// Runs one command on the form; name is both the key its figures are stored under and the word
// used in the failure message.
void RunTool(benchmark::State& state, const std::string& name,
             const std::vector<std::string>& arguments) {
    std::string error;
    const std::string pdf = LargeForm(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<std::string> command = arguments;
    // Only an argument that is exactly FILE becomes the path: {"pdftk", "FILE",
    // "dump_data_fields"} changes in its second place alone.
    for (std::string& argument : command) {
        if (argument == "FILE")
            argument = pdf;
    }
    Core::Testing::ScratchFolder scratch;
    // Declared outside the loop because the figures are read after it.
    Measure measure;
    for (auto _ : state) {
        if (!BenchPrograms::RunTimed(command, scratch / "time.txt", measure, scratch / "out.txt")) {
            state.SkipWithError((name + " failed").c_str());
            return;
        }
        // The benchmarks are registered with UseManualTime, so the time reported is the one set
        // here.
        state.SetIterationTime(measure.seconds);
    }
    // Reached only when the command succeeded, as a failure returns from inside the loop.
    Measures()[name] = measure;
    state.counters["peak_MB"] = measure.peakMegabytes;
    if (name == "pdfcore") {
        for (const char* other : {"qpdf", "pdftk"}) {
            CompareWith(state, measure, other);
        }
    }
}

void BM_LargeFormQpdf(benchmark::State& state) {
    RunTool(state, "qpdf", {"qpdf", "--json=2", "--json-key=acroform", "FILE"});
}

void BM_LargeFormPdftk(benchmark::State& state) {
    RunTool(state, "pdftk", {"pdftk", "FILE", "dump_data_fields"});
}

void BM_LargeFormPdfcoreFields(benchmark::State& state) {
    RunTool(state, "pdfcore", {kPdfcore, "fields", "FILE"});
}

}  // namespace

// The references first, so that pdfcore's run can report the ratios.
BENCHMARK(BM_LargeFormQpdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LargeFormPdftk)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LargeFormPdfcoreFields)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
