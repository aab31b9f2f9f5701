// The document controller's page insertion as the Insert command runs it: 200 pages of the large
// sample copied in front of the one page of an A4 document, the new pages given its size and the
// whole recorded as one undo step, then the document saved as a copy; beside it qpdf doing the
// same merge (`qpdf a.pdf --pages a.pdf 1-z b.pdf 1-z -- out.pdf`). Peak memory is reported as
// the counter "peak_MB" (of this process; of the children for qpdf).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "bench/bench_programs.h"
#include "bench/large_sample.h"
#include "engine/document/structure/file_info.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::RunChecked;

constexpr int kPages = 200;

double PeakMegabytes(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// 200 pages of the large sample, and one A4 page made by Ghostscript.
const fs::path& Inserted() {
    static const fs::path file = [] {
        const fs::path pdf = LargeSample::Folder() / "insert-200.pdf";
        if (!fs::exists(pdf) && !LargeSample::LargeFile().empty()) {
            const std::string large = LargeSample::LargeFile().string();
            const fs::path doubled = LargeSample::Folder() / "insert-doubled.pdf";
            RunChecked(
                {"qpdf", "--empty", "--pages", large, "1-z", large, "1-z", "--", doubled.string()});
            RunChecked({"qpdf", "--empty", "--pages", doubled.string(),
                        "1-" + std::to_string(kPages), "--", pdf.string()});
        }
        return pdf;
    }();
    return file;
}

const fs::path& A4Page() {
    static const fs::path file = [] {
        const fs::path pdf = LargeSample::Folder() / "insert-a4.pdf";
        if (!fs::exists(pdf)) {
            fs::create_directories(LargeSample::Folder());
            const fs::path ps = LargeSample::Folder() / "insert-a4.ps";
            std::ofstream(ps) << "%!PS\n<< /PageSize [595 842] >> setpagedevice showpage\n";
            RunChecked({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                        "-sOutputFile=" + pdf.string(), ps.string()});
        }
        return pdf;
    }();
    return file;
}

void BM_ControllerInsertPages(benchmark::State& state) {
    if (Inserted().empty() || !fs::exists(Inserted())) {
        state.SkipWithError("the large sample could not be made");
        return;
    }
    const fs::path out = LargeSample::Folder() / "insert-ours.pdf";
    for (auto _ : state) {
        auto document = std::make_unique<PDFDocument>();
        auto controller = std::make_shared<DocumentController>();
        controller->SetDocument(document.get());
        controller->SetSaveWindowShown(false);
        PDFDocument source;
        if (!controller->Open(A4Page(), Core::FileInfoDefaults{}, false) ||
            !source.Load(Inserted(), Core::FileInfoDefaults{})) {
            state.SkipWithError("the files did not open");
            break;
        }
        std::vector<uint32_t> pages(static_cast<size_t>(source.GetPageCount()));
        for (size_t i = 0; i < pages.size(); ++i)
            pages[i] = static_cast<uint32_t>(i);
        controller->InsertPages(source, -1, pages, true);
        if (!controller->Save(out, true)) {
            state.SkipWithError("the save failed");
            break;
        }
        benchmark::DoNotOptimize(document->GetPageCount());
        source.StopPageWorkers();
        controller.reset();
        document->StopPageWorkers();
    }
    state.counters["peak_MB"] = PeakMegabytes(RUSAGE_SELF);
}

void BM_QpdfPages(benchmark::State& state) {
    if (Inserted().empty() || !fs::exists(Inserted())) {
        state.SkipWithError("the large sample could not be made");
        return;
    }
    const std::string a = A4Page().string();
    const fs::path out = LargeSample::Folder() / "insert-qpdf.pdf";
    for (auto _ : state) {
        RunChecked(
            {"qpdf", a, "--pages", a, "1-z", Inserted().string(), "1-z", "--", out.string()});
    }
    state.counters["peak_MB"] = PeakMegabytes(RUSAGE_CHILDREN);
}

BENCHMARK(BM_ControllerInsertPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QpdfPages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
