// The continuous layout of an 800 x 600 view over documents of 1,000 and 10,000 pages (Letter,
// A4 and landscape pages mixed, repeated by qpdf), and the continuous facing layout at 10,000:
// a whole layout pass, and a line-down scroll followed by its layout pass, as the view does on
// each press of the arrow key. No installed
// tool lays out pages for a window, so this one stands alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/document/controller/document_controller.h"
#include "app/document/controller/stubbed_document_view.h"
#include "app/document/model/pdf_document.h"
#include "bench/bench_programs.h"
#include "engine/document/structure/file_info.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Ten pages of three sizes, repeated to the count; made once per build folder.
std::string Sample(int pages, std::string& error) {
    const fs::path folder = fs::path(VORLA_BINARY_DIR) / "bench-data";
    fs::create_directories(folder);
    const fs::path pdf = folder / ("layout-" + std::to_string(pages) + ".pdf");
    if (fs::exists(pdf)) {
        return pdf.string();
    }
    Core::Testing::ScratchFolder scratch;
    std::string ps = "%!PS\n/Helvetica findfont 48 scalefont setfont\n";
    const char* sizes[] = {"612 792", "595 842", "792 612"};
    for (int i = 0; i < 10; ++i) {
        ps += std::string("<< /PageSize [") + sizes[i % 3] + "] >> setpagedevice 72 300 moveto (" +
              std::to_string(i + 1) + ") show showpage\n";
    }
    const fs::path ten = scratch / "ten.pdf";
    std::string ranges;
    for (int i = 0; i < pages / 10; ++i) {
        ranges += (i == 0 ? "" : ",") + std::string("1-10");
    }
    try {
        BenchPrograms::RunChecked({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER",
                                   "-dAutoRotatePages=/None", "-sDEVICE=pdfwrite",
                                   "-sOutputFile=" + ten.string(),
                                   scratch.Write("ten.ps", ps).string()});
        BenchPrograms::RunChecked({"qpdf", "--empty", "--pages", ten.string(), ranges, "--",
                                   (scratch / "all.pdf").string()});
    } catch (const std::exception& e) {
        error = std::string("cannot make the sample: ") + e.what();
        return {};
    }
    fs::copy_file(scratch / "all.pdf", pdf, fs::copy_options::overwrite_existing);
    return pdf.string();
}

// A view without a window (the neutral answers of a pane) with an 800 x 600 client.
class BenchView final : public StubbedDocumentView {
public:
    using StubbedDocumentView::StubbedDocumentView;
    void GetClientSize(SIZE& size) override { size = {800, 600}; }
    void GetClientRect(RECT& rect) override { rect = {0, 0, 800, 600}; }
    void CheckScrollBars(bool& horizontal, bool& vertical) override {
        horizontal = vertical = true;
    }
};

struct Opened {
    PDFDocument document;
    std::shared_ptr<DocumentController> controller;
    std::unique_ptr<BenchView> view;
};

// The document loaded and laid out once; null with the state skipped when it cannot be had.
std::unique_ptr<Opened> Open(benchmark::State& state) {
    std::string error;
    const std::string path = Sample(static_cast<int>(state.range(0)), error);
    if (path.empty()) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    auto opened = std::make_unique<Opened>();
    if (!opened->document.Load(path, Core::FileInfoDefaults{})) {
        state.SkipWithError("cannot load the sample");
        return nullptr;
    }
    opened->controller = std::make_shared<DocumentController>(&opened->document);
    opened->view = std::make_unique<BenchView>(opened->controller);
    opened->view->Refresh();
    // The layout mode: 1 the column, 3 rows of two pages.
    opened->view->SetViewType(static_cast<int32_t>(state.range(1)));
    return opened;
}

void BM_Relayout(benchmark::State& state) {
    const std::unique_ptr<Opened> opened = Open(state);
    if (!opened) {
        return;
    }
    // From the middle of the document.
    opened->view->GoToPage(static_cast<uint32_t>(state.range(0) / 2));
    for (auto _ : state) {
        opened->view->GetPageManager().Relayout();
    }
    state.counters["pages"] = static_cast<double>(opened->view->GetPageCount());
    opened->document.StopPageWorkers();
}
BENCHMARK(BM_Relayout)
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({10000, 3})
    ->Unit(benchmark::kMicrosecond);

void BM_LineDown(benchmark::State& state) {
    const std::unique_ptr<Opened> opened = Open(state);
    if (!opened) {
        return;
    }
    BaseDocumentView& view = *opened->view;
    PageManager& manager = view.GetPageManager();
    for (auto _ : state) {
        const int32_t from = manager.GetState().GetVerticalPosition();
        int32_t to = from + 40;
        if (!manager.ClampVerticalPosition(to)) {
            state.PauseTiming();
            view.GoToPage(1);
            state.ResumeTiming();
            continue;
        }
        manager.ScrollVertically(from, to, LayoutState::kLineDown);
        view.Refresh();
    }
    opened->document.StopPageWorkers();
}
BENCHMARK(BM_LineDown)
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({10000, 3})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
