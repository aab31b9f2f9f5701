// The print dialog's live preview over a 600-page file (the bash manual repeated by qpdf), on a
// private CUPS scheduler whose default queue is the suite's PDF printer: the first frame after
// the dialog opens (the printers listed, the controls built, every page laid out, page 1 drawn
// on its sheet; the process's first opening and the later ones also apart) and the first frame
// after a range change ("Pages" a new ten-page range, its first page drawn), with the process's
// peak memory. Beside them `pdftoppm -r 48` draws the same first page (page 1, then the range's),
// timed under `/usr/bin/time -v`; the preview draws its page at about that resolution. The frames
// are drawn on an image screen of the preview's size, as the preview's paint draws them. Without a
// display the program runs itself again under the tests' private X server.

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cups/cups.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/document/pdf_document.h"
#include "app/document_controller/document_controller.h"
#include "app/print/print_dialog.h"
#include "bench/bench_programs.h"
#include "bench/gui_bench.h"
#include "bench/gui_bench_main.h"
#include "bench/ratio_reporter.h"
#include "document/file_info.h"
#include "graphics/cairo_image.h"
#include "graphics/cairo_surface.h"
#include "tests/printing/private_cups.h"

namespace {

using BenchPrograms::Measure;
using std::chrono::steady_clock;

// The first pages of the ranges chosen one after another: each is drawn for the first time.
constexpr int kRangeStarts[] = {101, 201, 301, 401, 501};
constexpr int kRangeChanges = sizeof(kRangeStarts) / sizeof(kRangeStarts[0]);

// The scheduler for the whole run; null when it cannot start (its filters need root).
PrintingTesting::PrivateCups* Scheduler() {
    static Core::Testing::ScratchFolder folder;
    static const std::unique_ptr<PrintingTesting::PrivateCups> cups = [] {
        std::unique_ptr<PrintingTesting::PrivateCups> started;
        if (::geteuid() != 0) {
            return started;
        }
        ::chmod(folder.Path().c_str(), 0755);
        started = std::make_unique<PrintingTesting::PrivateCups>(
            folder / "cups", PrintingTesting::PrivateCups::Queue::kPdf);
        cupsSetServer(nullptr);
        if (!started->Ready()) {
            started.reset();
        }
        return started;
    }();
    return cups.get();
}

// The open document of the program, loaded once for every benchmark.
class OpenDocument {
public:
    explicit OpenDocument(const std::string& path) {
        loaded_ = document_.Load(path, Core::FileInfoDefaults{});
        controller_ = std::make_shared<DocumentController>(&document_);
    }
    ~OpenDocument() {
        controller_.reset();
        document_.StopPageWorkers();
    }
    OpenDocument(const OpenDocument&) = delete;
    OpenDocument& operator=(const OpenDocument&) = delete;

    bool Loaded() const { return loaded_; }
    const std::shared_ptr<DocumentController>& Controller() const { return controller_; }

private:
    PDFDocument document_;
    std::shared_ptr<DocumentController> controller_;
    bool loaded_ = false;
};

// The document of the run, closed before the toolkit ends.
std::unique_ptr<OpenDocument> theDocument;
std::string theDocumentError;

// The sample and the document open on it; null, with the reason given to the state, when
// either cannot be had.
OpenDocument* Opened(benchmark::State& state) {
    if (theDocument == nullptr && theDocumentError.empty()) {
        const std::string pdf = BenchPrograms::ManualOf600Pages(theDocumentError);
        if (!pdf.empty()) {
            theDocument = std::make_unique<OpenDocument>(pdf);
            if (!theDocument->Loaded()) {
                theDocumentError = "the file did not load";
                theDocument.reset();
            }
        }
    }
    if (theDocument == nullptr) {
        state.SkipWithError(theDocumentError.c_str());
        return nullptr;
    }
    if (Scheduler() == nullptr) {
        state.SkipWithError("the private print scheduler did not start (it needs root)");
        return nullptr;
    }
    return theDocument.get();
}

// One frame of the preview, drawn as its paint draws it; false when nothing was drawn.
bool DrawFrame(PrintDialog& dialog) {
    PrintDialogView& preview = *dialog.GetPreview();
    const wxSize size = preview.wxWindow::GetClientSize();
    if (size.GetWidth() <= 0 || size.GetHeight() <= 0) {
        return false;
    }
    Graphics::CairoImage image(static_cast<uint32_t>(size.GetWidth()),
                               static_cast<uint32_t>(size.GetHeight()),
                               Graphics::kImageFormatRgb24);
    Graphics::CairoSurface screen(image);
    preview.Draw(screen);
    return preview.GetSheetRectangle().Width() > 0.0f;
}

void BM_PreviewFirstFrameAfterOpening(benchmark::State& state) {
    OpenDocument* opened = Opened(state);
    if (opened == nullptr) {
        return;
    }
    // The process's first dialog also makes the toolkit's first widgets of each kind and their
    // styles: it is shown apart from the openings after it.
    double first = -1.0;
    double later = 0.0;
    int laterCount = 0;
    for (auto _ : state) {
        const auto start = steady_clock::now();
        PrintDialog dialog(opened->Controller(), nullptr, nullptr);
        const bool drawn = DrawFrame(dialog);
        const double seconds = std::chrono::duration<double>(steady_clock::now() - start).count();
        if (!drawn) {
            state.SkipWithError("the preview drew no sheet");
            return;
        }
        state.SetIterationTime(seconds);
        if (first < 0.0) {
            first = seconds;
        } else {
            later += seconds;
            ++laterCount;
        }
    }
    state.counters["peak_MB"] = GuiBench::PeakMegabytes();
    state.counters["first_ms"] = first * 1000.0;
    if (laterCount > 0) {
        state.counters["later_ms"] = later * 1000.0 / laterCount;
    }
}

void BM_PreviewFrameAfterRangeChange(benchmark::State& state) {
    OpenDocument* opened = Opened(state);
    if (opened == nullptr) {
        return;
    }
    PrintDialog dialog(opened->Controller(), nullptr, nullptr);
    if (!DrawFrame(dialog)) {
        state.SkipWithError("the preview drew no sheet");
        return;
    }
    int change = 0;
    for (auto _ : state) {
        const int first = kRangeStarts[change++ % kRangeChanges];
        const std::string range = std::to_string(first) + "-" + std::to_string(first + 9);
        const auto start = steady_clock::now();
        dialog.ChoosePages(std::u16string(range.begin(), range.end()));
        const bool drawn = DrawFrame(dialog);
        const double seconds = std::chrono::duration<double>(steady_clock::now() - start).count();
        if (!drawn || dialog.GetPreview()->GetPageSubsetCount() != 10) {
            state.SkipWithError("the preview did not show the range");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["peak_MB"] = GuiBench::PeakMegabytes();
}

// pdftoppm drawing the first page of the range (from 1) at 48 dpi.
void BM_PdftoppmFirstPage(benchmark::State& state) {
    std::string error;
    const std::string pdf = BenchPrograms::ManualOf600Pages(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    int change = 0;
    Measure measure;
    double peak = 0.0;
    for (auto _ : state) {
        const int page = state.range(0) == 1 ? 1 : kRangeStarts[change++ % kRangeChanges];
        if (!BenchPrograms::RunTimed({"pdftoppm", "-r", "48", "-f", std::to_string(page), "-l",
                                      std::to_string(page), pdf, (scratch / "page").string()},
                                     scratch / "time.txt", measure)) {
            state.SkipWithError("pdftoppm failed");
            return;
        }
        state.SetIterationTime(measure.seconds);
        peak = std::max(peak, measure.peakMegabytes);
    }
    state.counters["peak_MB"] = peak;
}

BENCHMARK(BM_PreviewFirstFrameAfterOpening)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_PreviewFrameAfterRangeChange)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRangeChanges);
// 1: page 1, as after opening; 0: the first pages of the ranges.
BENCHMARK(BM_PdftoppmFirstPage)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRangeChanges);

}  // namespace

int main(int argc, char** argv) {
    BenchPrograms::RatioReporter reporter;
    return GuiBench::RunBenchmarks(
        argc, argv, "print_preview_bench", VORLA_SOURCE_DIR, &reporter, [&reporter] {
            theDocument.reset();
            std::printf(
                "\nTime of pdftoppm / time of the preview's frame (above 1: ours is faster):\n");
            reporter.PrintRatio("BM_PreviewFirstFrameAfterOpening/iterations:5/manual_time",
                                "BM_PdftoppmFirstPage/1/iterations:5/manual_time");
            reporter.PrintRatio("BM_PreviewFrameAfterRangeChange/iterations:5/manual_time",
                                "BM_PdftoppmFirstPage/0/iterations:5/manual_time");
        });
}
