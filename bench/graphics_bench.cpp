// Drawing-layer baselines for page rendering: many paths filled and stroked, and a large
// image drawn scaled, on a 2000 x 2000 surface.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/render/graphics/cairo_brush.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_path.h"
#include "engine/render/graphics/cairo_pen.h"
#include "engine/render/graphics/cairo_surface.h"

namespace {

using Graphics::CairoImage;
using Graphics::CairoPath;
using Graphics::CairoSurface;

// Times three kinds of drawing onto a 2000 x 2000 image held in memory: filling and stroking
// random paths, scaling down a large opaque picture, and blending a translucent one. The
// benchmarks set up page, surface, source and drawing state before the timing loop, so the loop
// holds little but drawing calls. The page is declared before the surface built on it and so
// outlives it. The page is not cleared between iterations, so later passes draw over earlier ones.
std::vector<std::unique_ptr<CairoPath>> RandomPaths(int count) {
    std::mt19937 random(42);
    std::uniform_real_distribution<float> position(0.0f, 2000.0f);
    std::uniform_real_distribution<float> offset(-40.0f, 40.0f);
    std::vector<std::unique_ptr<CairoPath>> paths;
    for (int i = 0; i < count; ++i) {
        auto path = std::make_unique<CairoPath>(i % 2 == 0);
        float x = position(random);
        float y = position(random);
        path->AddLine(x, y, x + offset(random), y + offset(random));
        // The compiler chooses the order in which these arguments draw from the generator, so the
        // fixed seed repeats the shapes between runs of one build, not necessarily between
        // compilers.
        path->AddBezier(x + offset(random), y + offset(random), x + offset(random),
                        y + offset(random), x + offset(random), y + offset(random),
                        x + offset(random), y + offset(random));
        path->AddLine(x + offset(random), y + offset(random), x, y);
        path->CloseFigure();
        paths.push_back(std::move(path));
    }
    return paths;
}

void FillAndStrokePaths(benchmark::State& state) {
    CairoImage page(2000, 2000, Graphics::kImageFormatArgb32);
    CairoSurface surface(page);
    surface.SetAntialiasing(state.range(0) != 0);
    std::vector<std::unique_ptr<CairoPath>> paths = RandomPaths(10000);
    surface.SetBrush(surface.CreateBrush(0x80336699u));
    surface.SetPen(surface.CreatePen(0xFF000000u, 1.5f));
    for (auto _ : state) {
        for (const auto& path : paths) {
            surface.FillPath(*path);
            surface.DrawPath(*path);
        }
    }
    // One item is a path both filled and stroked, so an iteration counts 10000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(paths.size()));
}
BENCHMARK(FillAndStrokePaths)->Arg(0)->Arg(1)->ArgName("antialias")->Unit(benchmark::kMillisecond);

void DrawLargeImageScaled(benchmark::State& state) {
    CairoImage page(2000, 2000, Graphics::kImageFormatArgb32);
    CairoSurface surface(page);
    auto image = std::make_shared<CairoImage>(4000, 3000, Graphics::kImageFormatRgb24);
    Graphics::LockedBits bits = image->LockBits(true);
    for (int y = 0; y < 3000; ++y) {
        // Rows are found through the stride in bits.first, which may be larger than the 12000
        // bytes of pixels.
        uint8_t* row = bits.second + static_cast<size_t>(bits.first) * y;
        for (int x = 0; x < 4000 * 3; ++x) {
            // Keeps the low byte: x = 300, y = 5 gives 297, stored as 41.
            row[x] = static_cast<uint8_t>(x ^ y);
        }
    }
    image->UnlockBits();
    surface.SetHighQualityInterpolation(state.range(0) != 0);
    // Halving 4000 and taking two thirds of 3000 gives 2000 both ways, the size of the page.
    surface.Transform().Set(0.5f, 0, 0, 2000.0f / 3000.0f, 0, 0);
    for (auto _ : state) {
        surface.DrawImage(image);
    }
}
BENCHMARK(DrawLargeImageScaled)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("highQuality")
    ->Unit(benchmark::kMillisecond);

void DrawLargeImageBlended(benchmark::State& state) {
    CairoImage page(2000, 2000, Graphics::kImageFormatArgb32);
    CairoSurface surface(page);
    surface.Clear(0xFFFFFFFFu);
    auto image = std::make_shared<CairoImage>(1000, 1000, Graphics::kImageFormatArgb32);
    Graphics::LockedBits bits = image->LockBits(true);
    for (int y = 0; y < 1000; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bits.second + static_cast<size_t>(bits.first) * y);
        for (int x = 0; x < 1000; ++x) {
            // The remainder stays below 0xFFFFFF and so leaves the top byte at 0xC0: x = 1, y = 1
            // gives 112648, stored as 0xC001B808.
            row[x] = 0xC0000000u | static_cast<uint32_t>(x * 7919 + y * 104729) % 0xFFFFFFu;
        }
    }
    image->UnlockBits();
    surface.blendMode = 1;  // multiply
    surface.Transform().Set(2.0f, 0, 0, 2.0f, 0, 0);
    for (auto _ : state) {
        surface.DrawImage(image);
    }
}
BENCHMARK(DrawLargeImageBlended)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
