// Layers and groups of page graphics over 1,499 wrappers, sparse (a ruled table with a text in
// every cell) and dense (texts and rules all overlapping), with peak heap; then pdfcore tables
// --regions on a cairo page of 1,499 objects (ruled table, text, strays) and on a 600-page
// LibreOffice Calc file of ruled sheets, beside pdftotext -layout and mutool trace on the same
// pages, and the converters' whole page pipeline (pdfcore tables, cell text and free text) on
// a 50-page Calc file beside pdftotext -layout; each run once under /usr/bin/time -v (time and
// peak memory; ratios below 1 mean pdfcore is faster).

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "engine/analysis/tables/layer_finder_test_support.h"
#include "engine/analysis/tables/layer_groups.h"
#include "engine/analysis/tables/table_layer_finder.h"
#include "tests/support/test_scratch_folder.h"

namespace {

// Both counters are initialised as constants, before any constructor runs, so allocations made
// during start-up are counted correctly.
std::atomic<long> liveBytes{0};
std::atomic<long> peakBytes{0};

}  // namespace

// Replaces the global operator for the whole program, and the standard array form calls it too.
// Memory taken by malloc directly, as C libraries do, is not counted.
void* operator new(std::size_t size) {
    // malloc(0) may return null, which would look like a failure here, so at least one byte is
    // asked for.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    // The block's usable size is counted rather than `size`, since it can be asked for again from
    // the bare pointer when the block is freed. Both sides then add and subtract the same figure.
    const long now = liveBytes += static_cast<long>(malloc_usable_size(p));
    long peak = peakBytes.load();
    // A failed exchange reloads `peak`, so the loop ends once another thread has stored a higher
    // value: with now = 120 and a peak raised meanwhile to 150, nothing is written.
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return p;
}
void operator delete(void* p) noexcept {
    if (p != nullptr) {
        // The size has to be read before the free, after which the pointer may no longer be used.
        liveBytes -= static_cast<long>(malloc_usable_size(p));
        std::free(p);
    }
}
// The given size is ignored, so that this form subtracts the same usable size that was added.
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

namespace fs = std::filesystem;
using BenchPrograms::Measure;
using BenchPrograms::RunTimed;
using Core::Testing::WrapperPage;

constexpr int kWrappers = 1499;
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// A ruled table of rows x 12 cells, one rule per line, and a text box in every cell until the
// page holds kWrappers wrappers.
void Sparse(WrapperPage& page) {
    // 100 rows of height 7 and 12 columns of width 50 take 101 + 13 = 114 rules, and texts fill up
    // the rest.
    const int rows = 100;
    for (int r = 0; r <= rows; ++r) {
        page.Rule(0, 7.0f * r, 600, 7.0f * r);
    }
    for (int c = 0; c <= 12; ++c) {
        page.Rule(50.0f * c, 0, 50.0f * c, 7.0f * rows);
    }
    // With one object per call, 1,385 texts follow for 1,200 cells. The row number wraps, so text
    // 1,200 lands on the place of text 0 and the first cells hold two.
    for (int i = 0; page.objects.size() < kWrappers; ++i) {
        // The box is 30 by 5 inside a cell of 50 by 7, moved in by 5 and 1, so it touches none of
        // the rules around it.
        const float x = 50.0f * (i % 12) + 5;
        const float y = 7.0f * (i / 12 % rows) + 1;
        page.Other(x, y, x + 30, y + 5);
    }
}

// Texts and rules all over one another.
void Dense(WrapperPage& page) {
    // The rules lie at heights 1 to 97 and run from 0 to 300; each text box covers heights 0 to
    // 100 and starts left of 50. So every box is crossed by every rule, the hard case for sorting
    // objects into layers.
    for (int i = 0; page.objects.size() < kWrappers; ++i) {
        if (i % 2 == 0) {
            page.Rule(0, 1.0f + (i % 97), 300, 1.0f + (i % 97));
        } else {
            page.Other(static_cast<float>(i % 50), 0, 300, 100);
        }
    }
}

// `make` fills the page once, outside the timed loop. With `groups` set, each layer found is also
// split, and the groups are counted instead of the layers.
void Layers(benchmark::State& state, void (*make)(WrapperPage&), bool groups) {
    WrapperPage page;
    make(page);
    // Read after the page is built and used to reset the peak, so the counter shows what the
    // finder adds on top of the page and not what earlier benchmarks used.
    const long base = liveBytes.load();
    peakBytes = base;
    std::size_t count = 0;
    for (auto _ : state) {
        // Declared inside the loop, so each iteration frees its layers and the peak does not grow
        // with the number of iterations.
        std::vector<Core::ElementLayer> layers;
        Core::TableLayerFinder finder(page.objects, layers);
        finder.Build();
        count = layers.size();
        if (groups) {
            std::size_t split = 0;
            for (const auto& layer : layers) {
                // The groups of one layer are freed before the next layer is split, so the peak
                // never holds the groups of all layers at once.
                std::vector<Core::ElementLayer> out;
                Core::SplitLayerIntoGroups(layer, out);
                split += out.size();
            }
            count = split;
        }
        benchmark::DoNotOptimize(count);
    }
    state.counters[groups ? "groups" : "layers"] = static_cast<double>(count);
    // The peak is taken over all iterations, while the count is that of the last one.
    state.counters["peak_heap_KB"] = static_cast<double>(peakBytes - base) / 1024.0;
}

void BM_LayersSparse(benchmark::State& state) {
    Layers(state, Sparse, false);
}
void BM_LayersDense(benchmark::State& state) {
    Layers(state, Dense, false);
}
void BM_LayersAndGroupsSparse(benchmark::State& state) {
    Layers(state, Sparse, true);
}
void BM_LayersAndGroupsDense(benchmark::State& state) {
    Layers(state, Dense, true);
}
BENCHMARK(BM_LayersSparse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayersDense)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayersAndGroupsSparse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayersAndGroupsDense)->Unit(benchmark::kMillisecond);

fs::path BenchData() {
    const fs::path folder = fs::path(VORLA_BINARY_DIR) / "bench-data";
    fs::create_directories(folder);
    return folder;
}

// A page of 1,499 objects: a ruled table of separate strokes, a text in its cells, strays.
std::string CairoSample() {
    // A file from an earlier run is used as it is; a change to the drawing below shows only after
    // this file has been deleted.
    const fs::path pdf = BenchData() / "tables-cairo-1499.pdf";
    if (fs::exists(pdf)) {
        return pdf.string();
    }
    cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), 612, 792);
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_width(cr, 0.5);
    int objects = 0;
    // Each line is stroked by itself, so that it becomes an object of its own in the page, and is
    // counted toward kWrappers.
    auto line = [&](double x1, double y1, double x2, double y2) {
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        cairo_stroke(cr);
        ++objects;
    };
    // 41 horizontal and 9 vertical strokes draw 40 rows of 8 cells, each 60 by 16.
    for (int r = 0; r <= 40; ++r) {
        line(30, 30 + r * 16, 30 + 8 * 60, 30 + r * 16);
    }
    for (int c = 0; c <= 8; ++c) {
        line(30 + c * 60, 30, 30 + c * 60, 30 + 40 * 16);
    }
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 7);
    // One text for each of the 320 cells: number 9 goes to column 1 of row 1, at 94, 58.
    for (int i = 0; i < 320; ++i) {
        cairo_move_to(cr, 34 + (i % 8) * 60, 42 + (i / 8) * 16);
        cairo_show_text(cr, ("cell " + std::to_string(i)).c_str());
        ++objects;
    }
    // After 50 strokes and 320 texts, 1,129 short strokes are left to draw. They stand in five
    // columns from x = 540, clear of the table, which ends at 510.
    for (int i = 0; objects < kWrappers; ++i) {
        line(540 + (i % 5) * 10, 30 + (i / 5) * 2.4, 545 + (i % 5) * 10, 30 + (i / 5) * 2.4);
    }
    // The context holds a reference to the surface, so it goes first; dropping the last reference
    // to the surface finishes the PDF file, which must happen before its path is returned.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return pdf.string();
}

// Pages of ruled sheets from LibreOffice Calc, 50 rows of 8 cells each, made once.
std::string CalcSample(int pages, std::string& error) {
    // The page count is in the file's name, so the samples of 50 and 600 pages are kept side by
    // side; 600 pages ask for 30,000 rows.
    return BenchPrograms::RuledCalcSample("tables-calc-" + std::to_string(pages) + ".pdf",
                                          pages * 50, error);
}

// Results outlive their benchmark here, under the sample and tool names joined, such as
// "calcmutool", so that a later pdfcore run can find them.
std::map<std::string, Measure>& Measures() {
    static std::map<std::string, Measure> measures;
    return measures;
}

using Command = std::function<std::vector<std::string>(const std::string& pdf)>;

void RunTool(benchmark::State& state, const std::string& sample, const std::string& name,
             const Command& command) {
    std::string error;
    // Only the Calc samples can come back empty with a reason in `error`; the cairo page always
    // returns its path.
    const std::string pdf = sample == "calc"     ? CalcSample(600, error)
                            : sample == "calc50" ? CalcSample(50, error)
                                                 : CairoSample();
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    Measure measure;
    for (auto _ : state) {
        if (!RunTimed(command(pdf), scratch / "time.txt", measure)) {
            state.SkipWithError((name + " failed").c_str());
            return;
        }
        // The time measured for the child process is what gets reported, which is why these
        // benchmarks are registered with UseManualTime().
        state.SetIterationTime(measure.seconds);
    }
    Measures()[sample + name] = measure;
    state.counters["peak_MB"] = measure.peakMegabytes;
    if (name == "pdfcore") {
        // A tool without a result for this sample gets no ratio: calc50 has no mutool run, and a
        // filter on the command line can leave others out. A pdfcore time of 2 s against 4 s gives
        // 0.5.
        for (const char* other : {"pdftotext", "mutool"}) {
            const auto found = Measures().find(sample + other);
            if (found != Measures().end() && found->second.seconds > 0) {
                state.counters[std::string("time_vs_") + other] =
                    measure.seconds / found->second.seconds;
            }
        }
    }
}

// `sample` is the string that picks the file, and `Sample` is pasted into the function names, as
// in BM_CairoPdftotext. pdfcore is registered last because benchmarks run in the order of
// registration and its ratios need the results of the other two.
#define TOOL_BENCHMARKS(sample, Sample)                                                   \
    void BM_##Sample##Pdftotext(benchmark::State& state) {                                \
        RunTool(state, sample, "pdftotext", [](const std::string& pdf) {                  \
            return std::vector<std::string>{"pdftotext", "-layout", pdf, "/dev/null"};    \
        });                                                                               \
    }                                                                                     \
    void BM_##Sample##MutoolTrace(benchmark::State& state) {                              \
        RunTool(state, sample, "mutool", [](const std::string& pdf) {                     \
            return std::vector<std::string>{"mutool", "trace", pdf};                      \
        });                                                                               \
    }                                                                                     \
    void BM_##Sample##PdfcoreTables(benchmark::State& state) {                            \
        RunTool(state, sample, "pdfcore", [](const std::string& pdf) {                    \
            return std::vector<std::string>{kPdfcore, "tables", pdf, "all", "--regions"}; \
        });                                                                               \
    }                                                                                     \
    BENCHMARK(BM_##Sample##Pdftotext)                                                     \
        ->UseManualTime()                                                                 \
        ->Iterations(1)                                                                   \
        ->Unit(benchmark::kMillisecond);                                                  \
    BENCHMARK(BM_##Sample##MutoolTrace)                                                   \
        ->UseManualTime()                                                                 \
        ->Iterations(1)                                                                   \
        ->Unit(benchmark::kMillisecond);                                                  \
    BENCHMARK(BM_##Sample##PdfcoreTables)                                                 \
        ->UseManualTime()                                                                 \
        ->Iterations(1)                                                                   \
        ->Unit(benchmark::kMillisecond);

TOOL_BENCHMARKS("cairo", Cairo)
TOOL_BENCHMARKS("calc", Calc)

void BM_Calc50Pdftotext(benchmark::State& state) {
    // The output is thrown away through /dev/null, so the cost of writing a file stays out of the
    // time.
    RunTool(state, "calc50", "pdftotext", [](const std::string& pdf) {
        return std::vector<std::string>{"pdftotext", "-layout", pdf, "/dev/null"};
    });
}
void BM_Calc50PdfcorePipeline(benchmark::State& state) {
    RunTool(state, "calc50", "pdfcore", [](const std::string& pdf) {
        // Without --regions, unlike the macro's command, so that the whole pipeline runs and not
        // just the search for table areas.
        return std::vector<std::string>{kPdfcore, "tables", pdf, "all"};
    });
}
// pdftotext comes first here too, as the pipeline run looks up its time.
BENCHMARK(BM_Calc50Pdftotext)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Calc50PdfcorePipeline)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
