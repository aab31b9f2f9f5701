// Select Text over every page of the 600-page bash manual: the file opened, the text blocks of
// all pages built, the first and the last page with text found and the caret's selection of
// them made and read out as text, beside pdftotext writing the text of the same file. The
// process's peak memory is stated beside pdftotext's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <string>

#include "app/document/model/pdf_document.h"
#include "app/view/document_views/text_existing_checker.h"
#include "bench/bench_programs.h"
#include "engine/document/model/caret.h"
#include "engine/document/structure/file_info.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using BenchPrograms::Measure;
using BenchPrograms::Measures;

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_PdftotextAllPages(benchmark::State& state) {
    std::string error;
    const std::string pdf = BenchPrograms::ManualOf600Pages(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    Measure measure;
    for (auto _ : state) {
        if (!BenchPrograms::RunTimed({"pdftotext", pdf, (scratch / "all.txt").string()},
                                     scratch / "time.txt", measure)) {
            state.SkipWithError("pdftotext failed");
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    Measures()["pdftotext"] = measure;
    state.counters["peak_MB"] = measure.peakMegabytes;
}
BENCHMARK(BM_PdftotextAllPages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SelectTextInAllPages(benchmark::State& state) {
    std::string error;
    const std::string pdf = BenchPrograms::ManualOf600Pages(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    double characters = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        PDFDocument document;
        if (!document.Load(pdf, Core::FileInfoDefaults{})) {
            state.SkipWithError("cannot load the sample");
            return;
        }
        const auto range =
            TextExistingChecker::TextPageRange(document, 0, document.GetPageCount() - 1);
        if (!range) {
            state.SkipWithError("no text found");
            return;
        }
        Core::CCaret& caret = document.GetCaret();
        caret.SelectPages(range->first, range->second);
        characters = static_cast<double>(caret.GetSelectedText().size());
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        document.StopPageWorkers();
    }
    state.counters["characters"] = characters;
    state.counters["peak_MB"] = PeakMegabytes();
    const auto reference = Measures().find("pdftotext");
    if (reference != Measures().end() && reference->second.seconds > 0)
        state.counters["time_vs_pdftotext"] = seconds / reference->second.seconds;
}
BENCHMARK(BM_SelectTextInAllPages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
