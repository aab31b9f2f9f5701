// The view's page commands as the document records them, on a 600-page Ghostscript file: every
// other page deleted (one compound of page deletions, as the view's Delete makes it) and the
// file saved, beside `qpdf --pages in.pdf 1-z:odd -- out.pdf`; and every page given the A4 size
// by the page size job (one step of page size changes) and saved. Peak memory is the counter
// "peak_MB" (of this process; of qpdf as /usr/bin/time reports it).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/document/model/pdf_document.h"
#include "app/document/page_actions/delete_page_action.h"
#include "app/view/document_views/page_size_setup.h"
#include "bench/bench_programs.h"
#include "bench/large_sample.h"
#include "engine/document/model/save_result.h"
#include "engine/document/structure/file_info.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/syntax/parser/save_context.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::RunChecked;

constexpr int kPages = 600;

double PeakMegabytes(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

const fs::path& SixHundredPages() {
    static const fs::path file = [] {
        const fs::path pdf = LargeSample::Folder() / "pages-600.pdf";
        if (!fs::exists(pdf)) {
            fs::create_directories(LargeSample::Folder());
            const fs::path ps = LargeSample::Folder() / "pages-600.ps";
            std::ofstream out(ps);
            out << "%!PS\n/Helvetica findfont 120 scalefont setfont\n";
            for (int page = 1; page <= kPages; ++page)
                out << "<< /PageSize [612 792] >> setpagedevice 150 350 moveto (" << page
                    << ") show showpage\n";
            out.close();
            RunChecked({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                        "-sOutputFile=" + pdf.string(), ps.string()});
        }
        return pdf;
    }();
    return file;
}

template <typename Edit>
void EditAndSave(benchmark::State& state, const char* name, Edit edit) {
    const fs::path out = LargeSample::Folder() / name;
    for (auto _ : state) {
        PDFDocument document;
        if (!document.Load(SixHundredPages(), Core::FileInfoDefaults{})) {
            state.SkipWithError("the file did not open");
            break;
        }
        auto step = std::make_unique<Core::MultipleAction>();
        edit(document, *step);
        document.GetUndoHistory().Add(std::move(step));
        SaveContext context;
        if (document.SaveCopy(out, false, false, context, {}) != Core::kSaved) {
            state.SkipWithError("the save failed");
            break;
        }
        document.StopPageWorkers();
    }
    state.counters["peak_MB"] = PeakMegabytes(RUSAGE_SELF);
}

void BM_DeleteEveryOtherPageAndSave(benchmark::State& state) {
    EditAndSave(state, "pages-odd-ours.pdf", [](PDFDocument& document, Core::MultipleAction& step) {
        // From the last to the first, as the view deletes: pages 2, 4, ... (indexes 1, 3, ...).
        for (int32_t page = kPages - 1; page >= 1; page -= 2) {
            auto removal = std::make_unique<CDelete_Page_Action>(false, page, nullptr);
            removal->Apply(document);
            step.Add(std::move(removal));
        }
    });
}

void BM_QpdfOddPages(benchmark::State& state) {
    const fs::path out = LargeSample::Folder() / "pages-odd-qpdf.pdf";
    const fs::path report = LargeSample::Folder() / "pages-odd-qpdf.time";
    double peak = 0;
    for (auto _ : state) {
        // Through /usr/bin/time: a child forked from this process would count this process's
        // pages in its own peak.
        BenchPrograms::Measure measure;
        if (!BenchPrograms::RunTimed({"qpdf", SixHundredPages().string(), "--pages",
                                      SixHundredPages().string(), "1-z:odd", "--", out.string()},
                                     report, measure, {}, {0, 3})) {
            state.SkipWithError("qpdf failed");
            break;
        }
        peak = std::max(peak, measure.peakMegabytes);
    }
    state.counters["peak_MB"] = peak;
}

void BM_EveryPageToA4AndSave(benchmark::State& state) {
    // The view's size job itself, each page asked about and Change All on the first question,
    // on this thread as where no window runs.
    EditAndSave(state, "pages-a4-ours.pdf", [](PDFDocument& document, Core::MultipleAction&) {
        std::vector<int32_t> pages;
        for (int32_t page = 0; page < kPages; ++page)
            pages.push_back(page);
        PageSizeSetup job(std::move(pages), 595.0f, 842.0f, document, {});
        job.SetAsker([](int32_t) { return PageSizeSetup::kChangeAll; });
        job.RunHere();
    });
}

BENCHMARK(BM_DeleteEveryOtherPageAndSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QpdfOddPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EveryPageToA4AndSave)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
