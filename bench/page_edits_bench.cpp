// Page numbers and margin fits over every page of Ghostscript files of 37 and 600 A4 pages (the
// longer one put together by qpdf --pages): the run, then the undo and the redo of its one
// history entry, per page; and pdfcore page-numbers and fit-margins with their undo and redo as
// programs, once each under /usr/bin/time -v for wall time and peak memory. No Debian tool does
// this work; the time per page should stay flat from 37 to 600 pages.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/document/page_edits/page_margin_fit.h"
#include "app/document/page_edits/page_numbering.h"
#include "bench/bench_programs.h"
#include "engine/document/model/document.h"
#include "engine/edit/undo/undo_history.h"

namespace {

namespace fs = std::filesystem;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

class BenchDocument final : public Core::Document {
public:
    bool RequestPassword() override { return true; }
};

// The sample of `pages` pages (37 or 600), made once into bench-data.
std::string Sample(int pages) {
    const fs::path folder = BenchPrograms::DataFolder();
    const fs::path body = folder / "numbering-37.pdf";
    if (!fs::exists(body)) {
        Core::Testing::ScratchFolder scratch;
        const fs::path ps = scratch / "body.ps";
        // A line of body text per page, some of it out on the left of 72-point margins.
        std::ofstream(ps) << "%!PS\n<< /PageSize [595 842] >> setpagedevice\n"
                             "/Times-Roman findfont 12 scalefont setfont\n"
                             "1 1 37 { 40 400 moveto (Body text of page ) show 3 string cvs "
                             "show showpage } for\n";
        BenchPrograms::RunChecked({"ps2pdf", ps.string(), body.string()});
    }
    if (pages == 37)
        return body.string();
    const fs::path longer = folder / "numbering-600.pdf";
    if (!fs::exists(longer)) {
        std::vector<std::string> command = {"qpdf", "--empty", "--pages"};
        for (int copy = 0; copy < 16; ++copy)
            command.push_back(body.string());
        command.insert(command.end(), {body.string(), "1-8", "--", longer.string()});
        BenchPrograms::RunChecked(command);
    }
    return longer.string();
}

std::unique_ptr<BenchDocument> Open(const std::string& path) {
    auto document = std::make_unique<BenchDocument>();
    if (!document->Load(path, {}))
        throw std::runtime_error("cannot open " + path);
    return document;
}

std::vector<int32_t> AllPages(int count) {
    std::vector<int32_t> pages;
    for (int32_t i = 0; i < count; ++i)
        pages.push_back(i);
    return pages;
}

// The run over all pages and the undo and redo of it, on a document opened afresh each time.
template <class MakeRun>
void TimeRuns(benchmark::State& state, MakeRun&& run) {
    const auto pages = static_cast<int>(state.range(0));
    const std::string path = Sample(pages);
    for (auto _ : state) {
        state.PauseTiming();
        auto document = Open(path);
        state.ResumeTiming();
        run(*document, AllPages(pages));
        document->GetUndoHistory().Undo(*document);
        document->GetUndoHistory().Redo(*document);
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * pages);
}

void BM_NumberAllPages(benchmark::State& state) {
    TimeRuns(state, [](Core::Document& document, const std::vector<int32_t>& pages) {
        PageNumbering numbering(document, {5, 5, 1});
        benchmark::DoNotOptimize(numbering.Run(pages).size());
    });
}

void BM_FitAllPagesIntoMargins(benchmark::State& state) {
    TimeRuns(state, [](Core::Document& document, const std::vector<int32_t>& pages) {
        PageMarginFit fit(document, {72, 72, 72, 72});
        benchmark::DoNotOptimize(fit.Run(pages).size());
    });
}

// pdfcore with the run, its undo and its redo, and the save: wall time and peak memory.
void ProgramRun(benchmark::State& state, const std::vector<std::string>& arguments) {
    const auto pages = static_cast<int>(state.range(0));
    const std::string path = Sample(pages);
    Core::Testing::ScratchFolder scratch;
    std::vector<std::string> command = {kPdfcore, arguments[0], path,
                                        (scratch / "out.pdf").string()};
    command.insert(command.end(), arguments.begin() + 1, arguments.end());
    BenchPrograms::Measure measure;
    for (auto _ : state) {
        if (!BenchPrograms::RunTimed(command, scratch / "time.txt", measure)) {
            state.SkipWithError("pdfcore failed");
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    state.counters["peak_MB"] = measure.peakMegabytes;
    state.counters["ms_per_page"] = measure.seconds * 1000.0 / pages;
}

void BM_PdfcorePageNumbers(benchmark::State& state) {
    ProgramRun(state, {"page-numbers", "--format", "5", "--position", "5", "--start", "1",
                       "--steps", "ara"});
}

void BM_PdfcoreFitMargins(benchmark::State& state) {
    ProgramRun(state, {"fit-margins", "72,72,72,72", "--steps", "ara"});
}

BENCHMARK(BM_NumberAllPages)->Arg(37)->Arg(600)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FitAllPagesIntoMargins)
    ->Arg(37)
    ->Arg(600)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_PdfcorePageNumbers)
    ->Arg(37)
    ->Arg(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_PdfcoreFitMargins)
    ->Arg(37)
    ->Arg(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
