// Per-element geometry work of content parsing, drawing and hit testing.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/tetragon.h"

namespace {

std::vector<Math::Point> RandomPoints(size_t count) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
    std::vector<Math::Point> points(count);
    for (Math::Point& p : points) {
        p = Math::Point(coordinate(random), coordinate(random));
    }
    return points;
}

// The order of the steps matters, since matrix products don't commute. A 612 by 792 page turned by
// 90 degrees becomes 792 by 612, and at 150 percent 1188 by 918, which is the clip rectangle used
// below.
Math::Matrix PageMatrix() {
    Math::Matrix m;
    m.RotateBox(90.0f, Math::Rectangle(0, 792, 612, 0), true);
    m.ScalePercent(150.0f, false);
    m.Flip(false, true, false);
    return m;
}

void BM_TransformPoints(benchmark::State& state) {
    const Math::Matrix m = PageMatrix();
    std::vector<Math::Point> points = RandomPoints(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        for (Math::Point& p : points) {
            m.TransformPoint(p);
        }
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The argument is both the number of points and the items counted per pass.
BENCHMARK(BM_TransformPoints)->Arg(4096);

// The graphics-state stack of a content stream: cm after cm.
void BM_ConcatenateMatrices(benchmark::State& state) {
    // The determinant is 0.999 * 0.999 + 0.01 * 0.01, about 0.998, just under 1, so the running
    // product turns and slowly shrinks instead of growing until it overflows.
    const Math::Matrix step =
        Math::Matrix::MatrixFromCoefficients(0.999f, 0.01f, -0.01f, 0.999f, 0.5f, -0.25f);
    // Kept across passes, so each multiplication has to wait for the result of the one before.
    Math::Matrix current;
    for (auto _ : state) {
        current.Multiply(step);
        benchmark::DoNotOptimize(current);
    }
}
BENCHMARK(BM_ConcatenateMatrices);

void BM_TransformRectangleAndClip(benchmark::State& state) {
    const Math::Matrix m = PageMatrix();
    const std::vector<Math::Point> points = RandomPoints(2048);
    const Math::Rectangle clip(0, 0, 1188, 918);
    for (auto _ : state) {
        int visible = 0;
        // Points are taken in pairs as opposite corners: 2,048 points give 1,024 rectangles, the
        // figure in SetItemsProcessed, which must change along with the point count.
        for (size_t i = 0; i + 1 < points.size(); i += 2) {
            // Built anew from the untouched points in each pass, because the transform and the
            // intersection below work on the rectangle itself.
            Math::Rectangle r = Math::Rectangle::RectangleFromPoints(points[i], points[i + 1]);
            m.TransformRectangle(r);
            visible += r.Intersect(clip) ? 1 : 0;
        }
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_TransformRectangleAndClip);

void BM_IntersectsTetragon(benchmark::State& state) {
    const Math::Rectangle r(100, 200, 300, 100);
    std::vector<Math::Tetragon> quads;
    // The segments start anywhere in a 2,000 by 2,000 square while the rectangle covers 200 by
    // 100, so misses far outnumber hits and the time is mainly that of rejecting a quad.
    for (const Math::Point& p : RandomPoints(256)) {
        quads.push_back(
            Math::Tetragon::TetragonAroundSegment(p, Math::Point(p.x + 40, p.y + 25), 6.0f));
    }
    for (auto _ : state) {
        int hits = 0;
        for (const Math::Tetragon& t : quads) {
            hits += r.IntersectsTetragon(t) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(quads.size()));
}
BENCHMARK(BM_IntersectsTetragon);

// The cm operands the content writer emits.
void BM_MatrixToString(benchmark::State& state) {
    const Math::Matrix m = PageMatrix();
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.ToString());
    }
}
BENCHMARK(BM_MatrixToString);

}  // namespace

BENCHMARK_MAIN();
