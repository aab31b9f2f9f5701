// Path analysis for table detection on paths of a thousand to a million segments: a stroked
// grid of rules (all table geometry), a stroked path whose every second step is a diagonal (cut
// into as many parts, put in place of the path by the page walk), and a filled path of separate
// cells beside a curve (every rectangle tested for isolation and taken out). Each runs with its
// complexity, which should come out linear.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/analysis/tables/objects_for_table_extractor.h"
#include "engine/analysis/tables/path_analysis.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/vector_image.h"

namespace {

using namespace Core;

// Rules of a grid, each a move and a line: n segments in all.
std::unique_ptr<VectorImage> Grid(int64_t segments) {
    auto path = std::make_unique<VectorImage>(GraphicsParameters());
    path->SetPaintOperation(VectorImage::Stroke);
    for (int64_t i = 0; i < segments / 2; ++i) {
        const float at = static_cast<float>(i % 1000) * 0.8f + static_cast<float>(i / 1000);
        if (i % 2 == 0) {
            path->MoveTo(0.0f, at);
            path->LineTo(800.0f, at);
        } else {
            path->MoveTo(at, 0.0f);
            path->LineTo(at, 800.0f);
        }
    }
    return path;
}

// A zigzag of horizontal steps and diagonals.
std::unique_ptr<VectorImage> Zigzag(int64_t segments) {
    auto path = std::make_unique<VectorImage>(GraphicsParameters());
    path->SetPaintOperation(VectorImage::Stroke);
    path->MoveTo(0.0f, 0.0f);
    float x = 0.0f;
    for (int64_t i = 1; i < segments; ++i) {
        x += 0.01f;
        path->LineTo(x, i % 2 == 0 ? 0.0f : 1.0f);
        if (i % 2 == 1) {
            x += 0.01f;
            path->LineTo(x, 1.0f);
            ++i;
        }
    }
    return path;
}

// Cells of a square grid with gaps between them, and a curve below.
std::unique_ptr<VectorImage> Cells(int64_t segments) {
    auto path = std::make_unique<VectorImage>(GraphicsParameters());
    path->SetPaintOperation(VectorImage::Fill);
    path->MoveTo(-10.0f, -10.0f);
    path->CurveTo(-8.0f, -5.0f, -6.0f, -5.0f, -4.0f, -10.0f);
    for (int64_t i = 0; i < segments - 2; ++i)
        path->AddRect(static_cast<float>(i % 1000) * 3.0f, static_cast<float>(i / 1000) * 3.0f,
                      2.0f, 2.0f);
    return path;
}

void Analyse(benchmark::State& state, std::unique_ptr<VectorImage> (*make)(int64_t)) {
    for (auto _ : state) {
        state.PauseTiming();
        PageElementSequence page;
        page.Append(make(state.range(0)));
        state.ResumeTiming();
        std::vector<TextGroupMap> groups;
        ElementWrapperList wrappers;
        std::vector<std::unique_ptr<PageElement>> owned;
        int32_t vectors = 0;
        ObjectsForTableExtractor extractor(&groups, &wrappers, &owned, &vectors);
        extractor.VisitSequence(page);
        benchmark::DoNotOptimize(wrappers.data());
        state.PauseTiming();
        wrappers.clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StrokedGrid(benchmark::State& state) {
    Analyse(state, Grid);
}
void BM_SplitZigzag(benchmark::State& state) {
    Analyse(state, Zigzag);
}
void BM_FilledCells(benchmark::State& state) {
    Analyse(state, Cells);
}

BENCHMARK(BM_StrokedGrid)
    ->RangeMultiplier(8)
    ->Range(1 << 10, 1 << 20)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitZigzag)
    ->RangeMultiplier(8)
    ->Range(1 << 10, 1 << 20)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilledCells)
    ->RangeMultiplier(8)
    ->Range(1 << 10, 1 << 20)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
