// The page-flip reader in a real window whose view is 1600 x 1200 pixels, over the first two
// pages of the bash manual set on A4: one frame of a sheet being turned (page 1's corner pulled
// half across, its back showing page 2), both rasters made at the fit, against the 100 ms tick
// of the animation; and the time from the switch to the reader (from the single page layout) to
// its first spread painted with page 1's raster. Beside them pdftoppm draws the same two pages
// at the size they have on screen, timed under `/usr/bin/time -v`. Each states the peak memory.
// Without a display the program runs itself again under the tests' private X server, made large
// enough for the window.

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/view/document_views/child_frame.h"
#include "app/view/document_views/document_view.h"
#include "app/view/layout/flipper.h"
#include "app/view/layout/flipper_view.h"
#include "bench/bench_programs.h"
#include "bench/bench_screen.h"
#include "bench/gui_bench.h"
#include "bench/gui_bench_main.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/file_info.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::Measure;
using GuiBench::PeakMegabytes;
using GuiBench::PumpUntil;
using GuiBench::Screen;
using std::chrono::steady_clock;

const wxSize kClient(1600, 1200);

// Pages 1 and 2 of the bash manual fitted onto A4 by Ghostscript.
std::string TwoA4Pages(benchmark::State& state) {
    std::string error;
    const std::string pdf = BenchPrograms::ManualSample(
        "text-bash-manual-2-a4.pdf", error,
        [](const std::string& manual, const fs::path& made, const fs::path&) {
            BenchPrograms::RunChecked({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER",
                                       "-sDEVICE=pdfwrite", "-sPAPERSIZE=a4", "-dFIXEDMEDIA",
                                       "-dPDFFitPage", "-dFirstPage=1", "-dLastPage=2",
                                       "-sOutputFile=" + made.string(), manual});
        });
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
    }
    return pdf;
}

// A top-level window with a child frame and its view over the file, as the program's document
// template makes them, sized so that the view's client is kClient.
class ViewWindow {
public:
    explicit ViewWindow(const std::string& path) {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("Page flip"), wxPoint(0, 0), kClient);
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
        view_->SetViewType(1);
        view_->OnInitialUpdate();
        frame_->Show();
        frame_->Layout();
        // The frames around the view take their share: the window grows by it.
        for (int attempt = 0; attempt < 5 && ClientSize() != kClient; ++attempt) {
            frame_->SetClientSize(frame_->GetClientSize() + kClient - ClientSize());
            frame_->Layout();
            PumpUntil([&] { return ClientSize() == kClient; }, std::chrono::seconds(2));
        }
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

    bool Ready(benchmark::State& state) {
        if (!loaded_) {
            state.SkipWithError("the file did not load");
        } else if (ClientSize() != kClient) {
            state.SkipWithError("the view's client is not 1600 x 1200");
        } else {
            return true;
        }
        return false;
    }
    wxSize ClientSize() const { return view_->wxWindow::GetClientSize(); }
    DocumentView& View() { return *view_; }

    // Each page has its raster for the last render asked of it.
    bool RastersDone(const std::vector<int32_t>& pages) {
        for (int32_t index : pages) {
            Core::Page* page = document_->GetPage(index);
            if (page == nullptr || !page->IsLoaded() ||
                page->GetRenderState() != Core::Page::RenderDone) {
                return false;
            }
        }
        return !pages.empty();
    }
    bool RastersInViewDone() { return RastersDone(view_->GetPageManager().LaidOutPages()); }

    // A page's size in pixels at the reader's fit.
    wxSize PageAtFit(int32_t index) {
        const float fit = view_->GetFlipper()->GetFlipper().GetFit() / 100.0f;
        const Math::Size size = document_->GetPage(index)->GetSize();
        return wxSize(static_cast<int>(size.width * fit), static_cast<int>(size.height * fit));
    }

private:
    wxFrame* frame_ = nullptr;
    DocumentView* view_ = nullptr;
    std::unique_ptr<PDFDocument> document_;
    std::shared_ptr<DocumentController> controller_;
    bool loaded_ = false;
};

// One frame of page 1's sheet turned half across the spine: the reader's paint of the view,
// cleared background, both faces with their rasters, shadows and highlight, and the copy to
// the screen.
void BM_TurningSheetFrame(benchmark::State& state) {
    const std::string pdf = TwoA4Pages(state);
    if (pdf.empty()) {
        return;
    }
    ViewWindow window(pdf);
    if (!window.Ready(state)) {
        return;
    }
    DocumentView& view = window.View();
    view.SetPageFlipMode(true);
    FlipperView* reader = view.GetFlipper();
    if (reader == nullptr) {
        state.SkipWithError("the reader did not start");
        return;
    }
    // The user grabs the bottom right corner and drags it over the middle of the spread; the
    // corner follows the pointer at each tick until it is there.
    Flipper& spread = reader->GetFlipper();
    const float s = spread.GetFit() / 100.0f;
    const float w = spread.GetWidth();
    const float h = spread.GetHeight();
    auto client = [&](float x, float y) {
        return Math::Point(spread.GetX0() + (x + w) * s, spread.GetY0() + (y + h / 2.0f) * s);
    };
    const Math::Point corner = client(w - 10.0f, h / 2.0f - 10.0f);
    const Math::Point middle = client(0.15f * w, 0.1f * h);
    reader->OnMouseDown(corner.x, corner.y);
    reader->OnMouseMove(middle.x, middle.y);
    Screen screen(kClient);
    const bool settled = PumpUntil(
        [&] {
            const Math::Point& p = spread.GetCurrentPoint();
            return reader->GetMode() == FlipperView::kDrag && std::abs(p.x - 0.15f * w) < 2.0f &&
                   std::abs(p.y - 0.1f * h) < 2.0f;
        },
        std::chrono::seconds(20));
    if (!settled || !reader->PaintsItself()) {
        state.SkipWithError("the sheet did not follow the pointer");
        return;
    }
    // Both faces asked for at the fit, then made.
    view.Draw(screen.Surface());
    if (!PumpUntil([&] { return window.RastersDone({0, 1}); })) {
        state.SkipWithError("the rasters were not made");
        return;
    }
    const uint64_t before = view.GetPresentedFrames();
    for (auto _ : state) {
        const auto start = steady_clock::now();
        view.Draw(screen.Surface());
        state.SetIterationTime(std::chrono::duration<double>(steady_clock::now() - start).count());
    }
    if (view.GetPresentedFrames() - before != static_cast<uint64_t>(state.iterations())) {
        state.SkipWithError("a frame was not the reader's own");
        return;
    }
    const wxSize page = window.PageAtFit(0);
    state.counters["page_w"] = page.GetWidth();
    state.counters["page_h"] = page.GetHeight();
    state.counters["peak_MB"] = PeakMegabytes();
    reader->OnMouseUp(middle.x, middle.y);
}

// From the switch to the reader, over the single page layout at page 1 with its raster made,
// to the first frame presented with page 1's raster at the fit.
void BM_FirstSpreadAfterTheSwitch(benchmark::State& state) {
    const std::string pdf = TwoA4Pages(state);
    if (pdf.empty()) {
        return;
    }
    ViewWindow window(pdf);
    if (!window.Ready(state)) {
        return;
    }
    DocumentView& view = window.View();
    for (auto _ : state) {
        state.PauseTiming();
        view.SetPageFlipMode(false);
        view.GoToPage(1);
        PumpUntil([&] { return window.RastersInViewDone(); });
        state.ResumeTiming();
        const auto start = steady_clock::now();
        view.SetPageFlipMode(true);
        uint64_t presented = 0;
        const bool painted = PumpUntil([&] {
            if (presented == 0 && view.GetFlipper() != nullptr && window.RastersDone({0})) {
                presented = view.GetPresentedFrames() + 1;
            }
            return presented != 0 && view.GetPresentedFrames() >= presented;
        });
        const double seconds = std::chrono::duration<double>(steady_clock::now() - start).count();
        if (!painted) {
            state.SkipWithError("the spread was not painted");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["peak_MB"] = PeakMegabytes();
}

// pdftoppm drawing both pages at their size on screen in the reader.
void BM_PdftoppmTwoPagesAtTheFit(benchmark::State& state) {
    const std::string pdf = TwoA4Pages(state);
    if (pdf.empty()) {
        return;
    }
    wxSize page;
    {
        ViewWindow window(pdf);
        if (!window.Ready(state)) {
            return;
        }
        window.View().SetPageFlipMode(true);
        page = window.PageAtFit(0);
    }
    Core::Testing::ScratchFolder scratch;
    Measure measure;
    for (auto _ : state) {
        if (!BenchPrograms::RunTimed(
                {"pdftoppm", "-f", "1", "-l", "2", "-scale-to-x", std::to_string(page.GetWidth()),
                 "-scale-to-y", std::to_string(page.GetHeight()), "-png", pdf,
                 (scratch / "page").string()},
                scratch / "time.txt", measure)) {
            state.SkipWithError("pdftoppm failed");
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    state.counters["peak_MB"] = measure.peakMegabytes;
}

BENCHMARK(BM_TurningSheetFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_FirstSpreadAfterTheSwitch)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_PdftoppmTwoPagesAtTheFit)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // The private display must hold the 1600 x 1200 view with the window's frames.
    setenv("VORLA_DISPLAY_SCREEN", "1920x1440", 0);
    return GuiBench::RunBenchmarks(argc, argv, "page_flip_bench", VORLA_SOURCE_DIR);
}
