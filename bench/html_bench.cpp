// pdfcore html on the microtype manual (37 pages) beside pdftohtml -c -s -q and LibreOffice's
// own import of the PDF into HTML; each run once under /usr/bin/time -v: time, peak memory,
// and the files and bytes each wrote (ratios below 1 mean pdfcore is faster).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::Measure;
using BenchPrograms::Measures;
using BenchPrograms::RunTimed;

// Converts one manual to HTML with three programs and compares time, memory and the amount of
// output. The benchmarks differ in the command they build; RunTool empties the output folder, runs
// the command, records the child's time and then counts what was written. Results go into the
// table behind Measures(), where pdfcore's run looks up pdftohtml's.
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
const std::string kManual = "/usr/share/doc/texlive-doc/latex/microtype/microtype.pdf";

// `command` receives the output folder and returns the arguments, because the folder's path is
// known only once the scratch folder exists.
void RunTool(benchmark::State& state, const std::string& name,
             const std::function<std::vector<std::string>(const fs::path&)>& command) {
    if (!fs::exists(kManual)) {
        state.SkipWithError("the microtype manual is not installed");
        return;
    }
    Core::Testing::ScratchFolder scratch;
    const fs::path out = scratch / "out";
    Measure measure;
    for (auto _ : state) {
        // Emptied before every run, so that the count below covers the last run alone. This work
        // is not in the reported time, which is set by hand.
        fs::remove_all(out);
        fs::create_directories(out);
        if (!RunTimed(command(out), scratch / "time.txt", measure, scratch / "printed.txt")) {
            state.SkipWithError((name + " failed").c_str());
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    Measures()[name] = measure;
    state.counters["peak_MB"] = measure.peakMegabytes;
    double files = 0;
    double bytes = 0;
    // The time and printed-text files lie beside `out`, not in it, so they are not counted.
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (entry.is_regular_file()) {
            ++files;
            bytes += static_cast<double>(entry.file_size());
        }
    }
    state.counters["files"] = files;
    state.counters["kB"] = bytes / 1024;
    // Looked up with find, since a filtered run may have left pdftohtml out; the ratio is then
    // omitted. For example, 0.5 s against 2 s gives 0.25.
    const auto other = Measures().find("pdftohtml");
    if (name == "pdfcore" && other != Measures().end() && other->second.seconds > 0)
        state.counters["time_vs_pdftohtml"] = measure.seconds / other->second.seconds;
}

void BM_ManualPdftohtml(benchmark::State& state) {
    RunTool(state, "pdftohtml", [](const fs::path& out) {
        return std::vector<std::string>{"pdftohtml", "-c",    "-s",
                                        "-q",        kManual, (out / "manual").string()};
    });
}
void BM_ManualLibreOfficeImport(benchmark::State& state) {
    RunTool(state, "soffice", [](const fs::path& out) {
        // The profile is put next to the output folder: apart from the user's own, and outside the
        // files being counted.
        return std::vector<std::string>{
            "soffice",
            "-env:UserInstallation=file://" + (out.parent_path() / "profile").string(),
            "--headless",
            "--infilter=writer_pdf_import",
            "--convert-to",
            "html",
            "--outdir",
            out.string(),
            kManual};
    });
}
void BM_ManualPdfcoreHtml(benchmark::State& state) {
    RunTool(state, "pdfcore", [](const fs::path& out) {
        return std::vector<std::string>{kPdfcore, "html", kManual, (out / "site").string()};
    });
}
// Registered before pdfcore because benchmarks run in this order and the ratio needs this figure.
BENCHMARK(BM_ManualPdftohtml)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManualLibreOfficeImport)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManualPdfcoreHtml)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
