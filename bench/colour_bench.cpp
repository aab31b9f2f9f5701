// Colour conversion of image rows through the device colour spaces, and the function cache.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/document/startup/pdf_core.h"
#include "engine/document/startup/test_home.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/function.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/render/colour/test_started_engine.h"

namespace {

using Core::ColorSpace;

// The engine started in a scratch home, with the profiles the build made.
class Engine : public Core::Testing::StartedEngine {
public:
    Engine() : StartedEngine(std::filesystem::path(VORLA_BINARY_DIR) / "Color") {}
};

// Converts the same block of pixels in each pass, with the buffers made before the clock starts.
// The space is borrowed from the caller, and its component count sets the input size.
void ConvertRows(benchmark::State& state, ColorSpace& space) {
    Engine engine;
    // 1,048,576 pixels, counted as one megapixel. The "Mpx/s" counter below is simply passes per
    // second, so it holds only while this stays at that size.
    constexpr int32_t kPixels = 1 << 20;
    std::vector<uint8_t> input(static_cast<size_t>(kPixels) * space.GetComponentCount());
    // Repeatable but varied bytes: index 1 gives 37, and index 7 gives 259 + 1 = 260, stored as 4.
    // The i / 7 term keeps the pattern from repeating every 256 bytes.
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<uint8_t>(i * 37 + i / 7);
    std::vector<uint8_t> output(static_cast<size_t>(kPixels) * 3);
    for (auto _ : state) {
        space.ToRGBPixels(input.data(), kPixels, 1, output.data());
        benchmark::DoNotOptimize(output.data());
    }
    state.counters["Mpx/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Called while the local engine still exists; the space itself is shared and lives on after
    // this function.
    space.DoUnload();
}

void BM_CmykRowToRgbPerMegapixel(benchmark::State& state) {
    ConvertRows(state, *Core::ColorSpaceDeviceCmyk::GetShared());
}
BENCHMARK(BM_CmykRowToRgbPerMegapixel)->Unit(benchmark::kMillisecond);

void BM_GrayRowToRgbPerMegapixel(benchmark::State& state) {
    ConvertRows(state, *Core::ColorSpaceDeviceGray::GetShared());
}
BENCHMARK(BM_GrayRowToRgbPerMegapixel)->Unit(benchmark::kMillisecond);

// One colour per pass through the float interface, so the result is time per call, not per
// megapixel.
void BM_CmykColourToRgb(benchmark::State& state) {
    Engine engine;
    auto& cmyk = *Core::ColorSpaceDeviceCmyk::GetShared();
    std::vector<float> colour = {0.1f, 0.2f, 0.3f, 0.4f};
    for (auto _ : state)
        benchmark::DoNotOptimize(cmyk.ToRGB(colour, 1));
    cmyk.DoUnload();
}
BENCHMARK(BM_CmykColourToRgb);

// A function whose own evaluation costs about what a sampled function's does.
class Costly final : public Core::Function {
public:
    // The type is only a label for the base class; there is no sample table here.
    Costly() : Function(kSampled) {}

protected:
    // Each of the 64 steps needs the one before it, so they run in sequence. The value creeps
    // towards 1: 0.5 ends near 0.531. Empty input counts as 0.
    std::vector<float> DoEvaluate(const std::vector<float>& input) override {
        float x = input.empty() ? 0.0f : input[0];
        std::vector<float> out(4);
        for (int i = 0; i < 64; ++i)
            x = x * 0.999f + 0.001f;
        out[0] = out[1] = out[2] = out[3] = x;
        return out;
    }
};

// The input is the same on each call, so a result remembered from the first one can answer the
// rest without DoEvaluate.
void BM_FunctionCacheHit(benchmark::State& state) {
    Costly f;
    const std::vector<float> input = {0.5f};
    for (auto _ : state)
        benchmark::DoNotOptimize(f.Evaluate(input));
}
BENCHMARK(BM_FunctionCacheHit);

// The low bit of i alternates 0.25 and 0.75, so no call repeats the input just before it. This
// defeats a cache of the last result only; one holding two results would need more inputs here.
void BM_FunctionCacheMiss(benchmark::State& state) {
    Costly f;
    std::vector<float> inputs[2] = {{0.25f}, {0.75f}};
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.Evaluate(inputs[i++ & 1]));
}
BENCHMARK(BM_FunctionCacheMiss);

}  // namespace

BENCHMARK_MAIN();
