// The editing view in a real window over a 600-page file (the bash manual repeated by qpdf):
// the time from opening the file to the first page painted, and the paint of one line-down
// scroll at 100 % and 400 % once the rasters in view are made, with the raster pixels held
// (the view's budget is 32 Mi pixels) and the process's peak memory. Beside them `mutool draw`
// draws page 1 at the same sizes (96 and 384 dpi), timed under `/usr/bin/time -v`. The paint of
// a page carrying 1,000 notes and 1,000 highlights, the view drawing every comment as an object
// of its own, stands beside `mutool draw -r 96` of that page. Without a display the program
// runs itself again under the tests' private X server.

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <cairo.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/document/pdf_document.h"
#include "app/document_controller/document_controller.h"
#include "app/view/child_frame.h"
#include "app/view/document_view.h"
#include "bench/bench_programs.h"
#include "bench/bench_screen.h"
#include "bench/gui_bench_main.h"
#include "document/file_info.h"
#include "graphics/cairo_surface.h"
#include "pdf_document/page.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::Measure;
using std::chrono::steady_clock;

const wxSize kWindow(1000, 800);

// Lets the GUI thread run until the condition holds; false after the timeout.
bool PumpUntil(const std::function<bool()>& condition,
               std::chrono::seconds timeout = std::chrono::seconds(60)) {
    const auto deadline = steady_clock::now() + timeout;
    while (!condition()) {
        if (steady_clock::now() > deadline) {
            return false;
        }
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// The process's peak resident memory in megabytes.
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

// A top-level window with a child frame and its view over the loaded file, as the program's
// document template makes them.
class ViewWindow {
public:
    explicit ViewWindow(const std::string& path) {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("View paint"), wxPoint(0, 0), kWindow);
        document_ = std::make_unique<PDFDocument>();
        loaded_ = document_->Load(path, Core::FileInfoDefaults{});
        controller_ = std::make_shared<DocumentController>(document_.get());
        auto* child = new CChildFrame(frame_);
        view_ = new DocumentView();
        view_->Create(child, document_.get(), controller_);
        child->SetView(view_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(child, 1, wxEXPAND);
        frame_->SetSizer(sizer);
        view_->OnInitialUpdate();
        frame_->Show();
        frame_->Layout();
    }
    ~ViewWindow() {
        view_->DetachDocument();
        wxWeakRef<wxFrame> alive(frame_);
        frame_->Destroy();
        PumpUntil([&] { return alive.get() == nullptr; }, std::chrono::seconds(10));
        controller_.reset();
        document_->StopPageWorkers();
    }
    ViewWindow(const ViewWindow&) = delete;
    ViewWindow& operator=(const ViewWindow&) = delete;

    bool Loaded() const { return loaded_; }
    DocumentView& View() { return *view_; }
    PDFDocument& Document() { return *document_; }

    // Every page laid out in view has its raster for the present zoom.
    bool RastersInViewDone() {
        const std::vector<int32_t> pages = view_->GetPageManager().LaidOutPages();
        for (int32_t index : pages) {
            Core::Page* page = document_->GetPage(index);
            if (page != nullptr && page->GetRenderState() != Core::Page::RenderDone) {
                return false;
            }
        }
        return !pages.empty();
    }

    // The raster pixels the view holds against its budget.
    int64_t RasterPixels() { return view_->GetPageManager().GetRasterTotal(); }

private:
    wxFrame* frame_ = nullptr;
    DocumentView* view_ = nullptr;
    std::unique_ptr<PDFDocument> document_;
    std::shared_ptr<DocumentController> controller_;
    bool loaded_ = false;
};

// The screen of a paint: an image surface of the client's size.
using GuiBench::Screen;

std::string Sample(benchmark::State& state) {
    std::string error;
    const std::string pdf = BenchPrograms::ManualOf600Pages(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
    }
    return pdf;
}

void BM_OpenToFirstPaintedPage(benchmark::State& state) {
    const std::string pdf = Sample(state);
    if (pdf.empty()) {
        return;
    }
    for (auto _ : state) {
        const auto start = steady_clock::now();
        ViewWindow window(pdf);
        if (!window.Loaded()) {
            state.SkipWithError("the file did not load");
            return;
        }
        // Page 1's raster is made, and a frame showing it has been presented.
        uint64_t presented = 0;
        const bool painted = PumpUntil([&] {
            if (presented == 0 && window.RastersInViewDone()) {
                presented = window.View().GetPresentedFrames() + 1;
            }
            return presented != 0 && window.View().GetPresentedFrames() >= presented;
        });
        const double seconds = std::chrono::duration<double>(steady_clock::now() - start).count();
        if (!painted) {
            state.SkipWithError("the first page was not painted");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["peak_MB"] = PeakMegabytes();
}

// Line-down scrolls painted on an image screen, from the rasters made for the pages in view;
// at the end of the file the view goes back to the top.
void BM_LineDownPaint(benchmark::State& state) {
    const std::string pdf = Sample(state);
    if (pdf.empty()) {
        return;
    }
    ViewWindow window(pdf);
    if (!window.Loaded()) {
        state.SkipWithError("the file did not load");
        return;
    }
    DocumentView& view = window.View();
    view.SetZoom(static_cast<float>(state.range(0)));
    PumpUntil([&] { return window.RastersInViewDone(); });
    Screen screen(view.wxWindow::GetClientSize());
    view.Draw(screen.Surface());
    int64_t peakRaster = 0;
    for (auto _ : state) {
        const int32_t before = view.GetScrollPos(wxVERTICAL);
        const auto start = steady_clock::now();
        view.OnVScroll(1, 0);
        view.Draw(screen.Surface());
        state.SetIterationTime(std::chrono::duration<double>(steady_clock::now() - start).count());
        if (view.GetScrollPos(wxVERTICAL) == before) {
            view.OnVScroll(6, 0);
        }
        // The renderer finishes what the scroll asked for before the next frame, as it has
        // between two presses of the key.
        PumpUntil([&] { return window.RastersInViewDone(); }, std::chrono::seconds(10));
        peakRaster = std::max(peakRaster, window.RasterPixels());
    }
    state.counters["raster_Mpx"] = static_cast<double>(peakRaster) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = PeakMegabytes();
}

// mutool drawing page 1 at the view's size for the zoom (96 dpi at 100 %).
void BM_MutoolDrawFirstPage(benchmark::State& state) {
    const std::string pdf = Sample(state);
    if (pdf.empty()) {
        return;
    }
    Core::Testing::ScratchFolder scratch;
    const std::string dpi = std::to_string(96 * state.range(0) / 100);
    Measure measure;
    for (auto _ : state) {
        if (!BenchPrograms::RunTimed({"mutool", "draw", "-q", "-r", dpi, "-o",
                                      (scratch / "page.png").string(), pdf, "1"},
                                     scratch / "time.txt", measure)) {
            state.SkipWithError("mutool draw failed");
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    state.counters["peak_MB"] = measure.peakMegabytes;
}

// One letter page with 1,000 notes and 1,000 yellow highlights in a grid, made once by
// Ghostscript.
std::string CommentsSample(benchmark::State& state) {
    const fs::path pdf = BenchPrograms::DataFolder() / "comments-2000.pdf";
    if (fs::exists(pdf))
        return pdf.string();
    const fs::path ps = BenchPrograms::DataFolder() / "comments-2000.ps";
    {
        std::ofstream out(ps);
        out << "%!PS\n";
        for (int i = 0; i < 1000; ++i) {
            const int x = 20 + (i % 40) * 14, y = 40 + (i / 40) * 28;
            out << "[ /Rect [" << x << " " << y << " " << x + 12 << " " << y + 12
                << "] /Contents (Note " << i << ") /Subtype /Text /ANN pdfmark\n";
            out << "[ /Rect [" << x << " " << y + 13 << " " << x + 12 << " " << y + 25
                << "] /QuadPoints [" << x << " " << y + 25 << " " << x + 12 << " " << y + 25 << " "
                << x << " " << y + 13 << " " << x + 12 << " " << y + 13
                << "] /C [1 1 0] /Subtype /Highlight /ANN pdfmark\n";
        }
        out << "/Helvetica findfont 24 scalefont setfont 72 720 moveto (Comments) show "
               "showpage\n";
    }
    if (BenchPrograms::Run({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                            "-sOutputFile=" + pdf.string(), ps.string()}) != 0) {
        state.SkipWithError("gs could not make the comments sample");
        return {};
    }
    return pdf.string();
}

// The view's paint of the page with its 2,000 comments, once the raster is made.
void BM_CommentsPagePaint(benchmark::State& state) {
    const std::string pdf = CommentsSample(state);
    if (pdf.empty())
        return;
    ViewWindow window(pdf);
    if (!window.Loaded()) {
        state.SkipWithError("the file did not load");
        return;
    }
    DocumentView& view = window.View();
    view.SetZoom(100.0f);
    PumpUntil([&] { return window.RastersInViewDone(); });
    Screen screen(view.wxWindow::GetClientSize());
    view.Draw(screen.Surface());
    for (auto _ : state) {
        const auto start = steady_clock::now();
        view.Invalidate();
        view.Draw(screen.Surface());
        state.SetIterationTime(std::chrono::duration<double>(steady_clock::now() - start).count());
    }
    state.counters["comments"] = static_cast<double>(view.GetTextAnnotations().GetCount() +
                                                     view.GetTextMarkupAnnotations().GetCount());
    state.counters["peak_MB"] = PeakMegabytes();
}

void BM_MutoolDrawCommentsPage(benchmark::State& state) {
    const std::string pdf = CommentsSample(state);
    if (pdf.empty())
        return;
    Core::Testing::ScratchFolder scratch;
    Measure measure;
    for (auto _ : state) {
        if (!BenchPrograms::RunTimed({"mutool", "draw", "-q", "-r", "96", "-o",
                                      (scratch / "page.png").string(), pdf, "1"},
                                     scratch / "time.txt", measure)) {
            state.SkipWithError("mutool draw failed");
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    state.counters["peak_MB"] = measure.peakMegabytes;
}

BENCHMARK(BM_CommentsPagePaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MutoolDrawCommentsPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenToFirstPaintedPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LineDownPaint)
    ->Arg(100)
    ->Arg(400)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);
BENCHMARK(BM_MutoolDrawFirstPage)
    ->Arg(100)
    ->Arg(400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return GuiBench::RunBenchmarks(argc, argv, "view_paint_bench", VORLA_SOURCE_DIR);
}
