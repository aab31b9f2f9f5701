// Ruling grids: building, region splitting and dead-end repair of a 60 x 60 line grid and of a
// table of 200 x 12 cells with a text in every cell and its bottom rule missing (so that every
// last-row cell is closed round its text). Peak heap is the most memory live at once during one
// run, counted by this program's own allocator hooks.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/analysis/tables/dead_end_repair.h"
#include "engine/analysis/tables/grid_regions.h"
#include "engine/analysis/tables/line_nodes.h"
#include "engine/analysis/tables/ruling_grid_builder.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/vector_image.h"

namespace {

std::atomic<long> liveBytes{0};
std::atomic<long> peakBytes{0};

// Adds the block's usable size, not the size asked for, because operator delete can read that same
// figure back from the pointer. A failed exchange reloads peak, so the loop ends once the peak is
// raised or another thread has stored one at least as high. With 900 bytes live and a peak of
// 1000, a block of 200 makes both 1100.
void Count(void* p) {
    const long now = liveBytes += static_cast<long>(malloc_usable_size(p));
    long peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}

// The peak is shared by the whole program, so without this a benchmark would still report the
// higher peak of an earlier one.
void ResetPeak() {
    peakBytes = liveBytes.load();
}
// base is the live count taken just before ResetPeak, so memory held before the run is left out.
double PeakKilobytesSince(long base) {
    return static_cast<double>(peakBytes - base) / 1024.0;
}

}  // namespace

void* operator new(std::size_t size) {
    // malloc(0) may return null, which would be taken here for a failed allocation; asking for one
    // byte avoids that.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    Count(p);
    return p;
}
void operator delete(void* p) noexcept {
    if (p != nullptr) {
        // The size must be read before free, while the block is still valid.
        liveBytes -= static_cast<long>(malloc_usable_size(p));
        std::free(p);
    }
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

// The segment nodes in lists are made with the address of rules, so a Page is filled in place and
// passed by reference.
struct Page {
    Core::VectorImage rules{Core::GraphicsParameters()};
    std::vector<Core::LineNodeList> lists;
    Core::PhraseStoresByTop text;
};

// rows x columns cells of `size` units, one path; without its bottom rule when `open`.
void RuledTable(Page& page, int rows, int columns, float width, float height, bool open,
                bool withText) {
    // Rows run upwards from y = 0, so starting at 1 leaves out the bottom rule. A closed table of
    // 59 rows gets 60 horizontal lines, an open one of 200 rows gets 200.
    for (int r = open ? 1 : 0; r <= rows; ++r) {
        const float y = static_cast<float>(r) * height;
        page.lists.push_back(
            Core::MakeSegmentNodes({0, y}, {static_cast<float>(columns) * width, y}, &page.rules));
    }
    for (int c = 0; c <= columns; ++c) {
        const float x = static_cast<float>(c) * width;
        // The vertical lines reach y = 0 even in an open table, so the last row keeps its sides
        // with nothing joining them below.
        page.lists.push_back(
            Core::MakeSegmentNodes({x, static_cast<float>(rows) * height}, {x, 0}, &page.rules));
    }
    if (withText) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const float x = static_cast<float>(c) * width;
                const float y = static_cast<float>(r) * height;
                // The text is set in from its cell's edges: for a 40 x 12 cell at the origin the
                // rectangle is (2, 9, 38, 2).
                page.text.Insert(Math::Rectangle(x + 2, y + height - 3, x + width - 2, y + 2));
            }
        }
    }
}

void RunPipeline(const Page& page, benchmark::State& state) {
    const long base = liveBytes.load();
    ResetPeak();
    std::size_t regions = 0;
    for (auto _ : state) {
        // These are made anew in each iteration and released at its end, so the peak does not add
        // up over iterations.
        std::vector<Core::ReleasedLine> released;
        Core::RulingGrid grid;
        Core::BuildRulingGrid(grid, page.lists, released, true);
        std::vector<Core::RulingGrid> parts;
        Core::SplitGridRegions(grid, parts);
        // Each region is repaired on its own, with the lines released by the build and the page's
        // text, and tested for closure only after its frame is closed.
        for (Core::RulingGrid& region : parts) {
            Core::RepairDeadEnds(region, released, page.text);
            Core::RemoveEmptyColumns(region);
            Core::RemoveEmptyRows(region);
            Core::CloseGridFrame(region);
            regions += Core::IsClosedGrid(region) ? 1 : 0;
        }
        benchmark::DoNotOptimize(grid);
    }
    // The sum covers all iterations, so it is divided back to the count for one run.
    state.counters["closed_regions"] =
        static_cast<double>(regions) / static_cast<double>(state.iterations());
    state.counters["peak_heap_KB"] = PeakKilobytesSince(base);
}

void BM_BuildGrid60x60(benchmark::State& state) {
    Page page;
    // 59 cells a side make 60 lines each way.
    RuledTable(page, 59, 59, 10, 10, false, false);
    const long base = liveBytes.load();
    ResetPeak();
    for (auto _ : state) {
        std::vector<Core::ReleasedLine> released;
        Core::RulingGrid grid;
        Core::BuildRulingGrid(grid, page.lists, released, true);
        benchmark::DoNotOptimize(grid);
    }
    state.counters["peak_heap_KB"] = PeakKilobytesSince(base);
}
BENCHMARK(BM_BuildGrid60x60)->Unit(benchmark::kMicrosecond);

void BM_SplitAndRepair60x60(benchmark::State& state) {
    Page page;
    RuledTable(page, 59, 59, 10, 10, false, false);
    RunPipeline(page, state);
}
BENCHMARK(BM_SplitAndRepair60x60)->Unit(benchmark::kMicrosecond);

void BM_Cells200x12WithText(benchmark::State& state) {
    Page page;
    // 200 x 12 cells put 2400 texts on the page, all inserted before RunPipeline takes its base.
    RuledTable(page, 200, 12, 40, 12, true, true);
    RunPipeline(page, state);
}
BENCHMARK(BM_Cells200x12WithText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
