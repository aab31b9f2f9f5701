// The page thumbnails of the 600-page file in a 520 x 700 pane: the first screen painted after
// the pane opens (the pages loaded, their thumbnails rendered by the engine's thumbnail
// renderer and drawn with their labels), and one scroll frame of the grid (a client height
// down: the layout pass and the paint from what is cached, the new rows requested). Beside
// them `pdftoppm -scale-to 160 -png` of the same first screen of pages. Peak memory is the
// counter "peak_MB" (of this process; of the children for pdftoppm).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cairo.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/document/controller/document_controller.h"
#include "app/document/controller/pages_preview.h"
#include "app/document/model/pdf_document.h"
#include "bench/bench_programs.h"
#include "bench/large_sample.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_workers.h"
#include "engine/document/structure/file_info.h"
#include "engine/render/graphics/cairo_surface.h"

namespace {

using BenchPrograms::RunChecked;

constexpr int kWidth = 520;
constexpr int kHeight = 700;

double PeakMegabytes(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The pane's view without a window: a client of the pane's size.
class BenchPreview final : public PagesPreview {
public:
    using PagesPreview::PagesPreview;
    void GetClientSize(SIZE& size) override { size = {kWidth, kHeight}; }
    void GetClientRect(RECT& rect) override { rect = {0, 0, kWidth, kHeight}; }
};

// The window's surface.
struct Screen {
    Screen()
        : image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight)),
          context(cairo_create(image)),
          surface(context, Math::Size(kWidth, kHeight)) {}
    ~Screen() {
        cairo_destroy(context);
        cairo_surface_destroy(image);
    }
    cairo_surface_t* image;
    cairo_t* context;
    Graphics::CairoSurface surface;
};

bool AllPictured(PagesPreview& preview, Core::Document& document) {
    for (const auto& pageView : preview.GetPageManager().GetPageViews()) {
        Core::Page* page = document.GetPageRepository().Find(pageView->PageIndex());
        if (page == nullptr || page->GetLoadState() != Core::Page::Loaded ||
            page->GetThumbnailRaster().zoom != preview.ThumbnailZoom(*pageView) ||
            !page->GetThumbnailRaster().surface)
            return false;
    }
    return document.GetThumbRenderer().GetQueueSize() == 0;
}

void BM_FirstScreenOfThumbnails(benchmark::State& state) {
    size_t pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PDFDocument document;
        if (!document.Load(LargeSample::SixHundredPages(), Core::FileInfoDefaults{})) {
            state.SkipWithError("the file did not open");
            return;
        }
        auto controller = std::make_shared<DocumentController>(&document);
        Screen screen;
        const RECT client{0, 0, kWidth, kHeight};
        state.ResumeTiming();
        {
            BenchPreview preview(controller);
            preview.OnInitialUpdate();
            // Painted as the loader and the renderer report (the loader's notice lays the
            // pane out again), until every page is pictured.
            preview.OnDraw(screen.surface, client);
            while (!AllPictured(preview, document)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                preview.Refresh();
                preview.OnDraw(screen.surface, client);
            }
            // The last thumbnail drawn: one more paint shows it.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            preview.OnDraw(screen.surface, client);
            pages = preview.GetPageManager().PageViewCount();
        }
        state.PauseTiming();
        document.StopPageWorkers();
        controller.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["peak_MB"] = PeakMegabytes(RUSAGE_SELF);
}

void BM_ScrollFrameOfTheGrid(benchmark::State& state) {
    PDFDocument document;
    if (!document.Load(LargeSample::SixHundredPages(), Core::FileInfoDefaults{})) {
        state.SkipWithError("the file did not open");
        return;
    }
    auto controller = std::make_shared<DocumentController>(&document);
    Screen screen;
    const RECT client{0, 0, kWidth, kHeight};
    {
        BenchPreview preview(controller);
        preview.OnInitialUpdate();
        preview.OnDraw(screen.surface, client);
        for (auto _ : state) {
            // A page down, back to the top at the end.
            if (preview.GetVerticalPosition() + 2 * kHeight >= preview.GetVerticalRange())
                preview.OnVScroll(6, 0);
            preview.OnVScroll(3, 0);
            preview.OnDraw(screen.surface, client);
        }
    }
    document.StopPageWorkers();
    state.counters["peak_MB"] = PeakMegabytes(RUSAGE_SELF);
}

// Three columns of 160-pixel cells, five rows in 700 pixels: the first 15 pages.
void BM_PdftoppmScaleTo160(benchmark::State& state) {
    const std::string out = (LargeSample::Folder() / "thumbnail").string();
    for (auto _ : state)
        RunChecked({"pdftoppm", "-scale-to", "160", "-png", "-f", "1", "-l", "15",
                    LargeSample::SixHundredPages().string(), out});
    state.counters["peak_MB"] = PeakMegabytes(RUSAGE_CHILDREN);
}

BENCHMARK(BM_FirstScreenOfThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ScrollFrameOfTheGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PdftoppmScaleTo160)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
