// The editing view in a real window over a 600-page file (the bash manual repeated by qpdf):
// the time from opening the file to the first page painted, beside pdfcore opening it and
// drawing page 1 at the same size, and the paint of one line-down
// scroll at 100 % and 400 % once the rasters in view are made, with the raster pixels held
// (the view's budget is 32 Mi pixels) and the process's peak memory. Beside them `mutool draw`
// draws page 1 at the same sizes (96 and 384 dpi), timed under `/usr/bin/time -v`. One frame of a
// picture dragged on page 1 is painted at 100 % and 400 %, and a snapshot of the whole window at
// 400 % stands beside pdftoppm drawing that area at 384 dpi. The paint of
// a page carrying 1,000 notes and 1,000 highlights, the view drawing every comment as an object
// of its own, stands beside `mutool draw -r 96` of that page. Without a display the program
// runs itself again under the tests' private X server.

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/view/document_views/child_frame.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_selection.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"
#include "app/view/transform/transformer.h"
#include "bench/bench_programs.h"
#include "bench/bench_screen.h"
#include "bench/gui_bench_main.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/file_info.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/render/graphics/cairo_surface.h"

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

// The last time from opening the file to its first page painted in the view.
double& FirstPaintSeconds() {
    static double seconds = 0;
    return seconds;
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
        FirstPaintSeconds() = seconds;
    }
    state.counters["peak_MB"] = PeakMegabytes();
}

// pdfcore opening the same file and drawing page 1 at the view's size at 100 % (96 dpi) into a
// PNG file, a process of its own: the engine's part of the view's first page, stated beside it.
void BM_PdfcoreOpenFirstPage(benchmark::State& state) {
    const std::string pdf = Sample(state);
    if (pdf.empty()) {
        return;
    }
    Core::Testing::ScratchFolder scratch;
    const std::string pdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
    Measure measure;
    for (auto _ : state) {
        if (!BenchPrograms::RunTimed(
                {pdfcore, "render", pdf, "1", "96", (scratch / "page.png").string()},
                scratch / "time.txt", measure)) {
            state.SkipWithError("pdfcore render failed");
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    state.counters["peak_MB"] = measure.peakMegabytes;
    if (FirstPaintSeconds() > 0) {
        state.counters["view_first_page_vs_pdfcore"] = FirstPaintSeconds() / measure.seconds;
    }
    state.SetLabel(
        "aim: the view's first page of the 600-page file stated beside pdfcore's "
        "open and draw of it");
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

// A 200 x 100 picture file, made once, for the drag's image.
fs::path DragPicture(const Core::Testing::ScratchFolder& scratch) {
    const fs::path png = scratch / "drag.png";
    wxImage picture(200, 100);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x)
            picture.SetRGB(x, y, static_cast<unsigned char>(x), static_cast<unsigned char>(y * 2),
                           0x80);
    }
    picture.SaveFile(wxString::FromUTF8(png.string()), wxBITMAP_TYPE_PNG);
    return png;
}

// The paint of one frame of an image dragged in the Edit tool: the picture placed on the
// first page shown, pressed at its middle, then each frame one pixel further (back and forth)
// and painted, as the mouse moves it.
void BM_ImageDragFramePaint(benchmark::State& state) {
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
    view.SetEditMode(DocumentView::kEdit);
    PumpUntil([&] { return window.RastersInViewDone(); });
    Core::Testing::ScratchFolder scratch;
    view.InsertImageFromFile(DragPicture(scratch));
    const std::shared_ptr<PageView> pageView = view.GetPageManager().PageViewOfPage(0);
    Core::Page* page = window.Document().GetPage(0);
    std::vector<Core::GraphicsObject*> images =
        page != nullptr ? page->CollectImages() : std::vector<Core::GraphicsObject*>{};
    if (!pageView || images.empty()) {
        state.SkipWithError("the picture was not placed on page 1");
        return;
    }
    Math::Point centre(0.5f, 0.5f);
    images.back()->params.ctm.TransformPoint(centre);
    view.GetPageViewMatrix(*pageView).TransformPoint(centre);
    const POINT press{static_cast<int32_t>(centre.x), static_cast<int32_t>(centre.y)};
    PumpUntil([&] { return window.RastersInViewDone(); });
    Screen screen(view.wxWindow::GetClientSize());
    view.Draw(screen.Surface());
    view.OnLButtonDown(0, press);
    if (view.GetActiveTransformer() == nullptr || !view.GetActiveTransformer()->IsDragging()) {
        state.SkipWithError("the press did not grab the picture");
        return;
    }
    int32_t step = 0;
    for (auto _ : state) {
        ++step;
        const POINT at{press.x + (step % 2 == 0 ? 0 : 1), press.y};
        const auto start = steady_clock::now();
        view.OnMouseMove(DocumentView::kLeftButtonFlag, at);
        view.Draw(screen.Surface());
        state.SetIterationTime(std::chrono::duration<double>(steady_clock::now() - start).count());
    }
    view.OnLButtonUp(0, press);
    state.counters["peak_MB"] = PeakMegabytes();
}

// The snapshot of the whole client area at 400 %: the band over the window, ended, and its
// picture made from the pages' rasters.
void BM_FullWindowSnapshot(benchmark::State& state) {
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
    view.SetZoom(400.0f);
    PumpUntil([&] { return window.RastersInViewDone(); });
    const wxSize client = view.wxWindow::GetClientSize();
    for (auto _ : state) {
        const auto start = steady_clock::now();
        Snapshot band(view);
        band.Begin(POINT{0, 0}, -1);
        band.Update(POINT{client.GetWidth(), client.GetHeight()}, client.GetWidth(),
                    client.GetHeight());
        band.ViewSelection::End(POINT{client.GetWidth(), client.GetHeight()}, client.GetWidth(),
                                client.GetHeight());
        const wxImage picture = Snapshot::MakeBitmap(band, window.Document(), view.GetPageManager(),
                                                     view.GetZoom(), view.GetRotation());
        state.SetIterationTime(std::chrono::duration<double>(steady_clock::now() - start).count());
        if (!picture.IsOk()) {
            state.SkipWithError("no snapshot was made");
            return;
        }
    }
    state.counters["peak_MB"] = PeakMegabytes();
}

// pdftoppm drawing the same area of page 1 at 384 dpi (400 % of 96), as the window shows it.
void BM_PdftoppmSnapshotArea(benchmark::State& state) {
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
    view.SetZoom(400.0f);
    PumpUntil([&] { return window.RastersInViewDone(); });
    const wxSize client = view.wxWindow::GetClientSize();
    const std::shared_ptr<PageView> pageView = view.GetPageManager().PageViewOfPage(0);
    if (!pageView) {
        state.SkipWithError("page 1 is not laid out");
        return;
    }
    const Math::Rectangle& placed = pageView->PageRectangle();
    const int x = std::max(0, static_cast<int>(-std::min(placed.left, placed.right)));
    const int y = std::max(0, static_cast<int>(-std::min(placed.top, placed.bottom)));
    Core::Testing::ScratchFolder scratch;
    Measure measure;
    for (auto _ : state) {
        if (!BenchPrograms::RunTimed(
                {"pdftoppm", "-r", "384", "-f", "1", "-l", "1", "-x", std::to_string(x), "-y",
                 std::to_string(y), "-W", std::to_string(client.GetWidth()), "-H",
                 std::to_string(client.GetHeight()), "-png", "-singlefile", pdf,
                 (scratch / "area").string()},
                scratch / "time.txt", measure)) {
            state.SkipWithError("pdftoppm failed");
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
BENCHMARK(BM_PdfcoreOpenFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LineDownPaint)
    ->Arg(100)
    ->Arg(400)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);
BENCHMARK(BM_ImageDragFramePaint)
    ->Arg(100)
    ->Arg(400)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);
BENCHMARK(BM_FullWindowSnapshot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PdftoppmSnapshotArea)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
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
