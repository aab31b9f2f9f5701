// Converting a 4-megapixel CMYK image and a CIE Lab image to RGB through their colour spaces,
// on one thread and on several threads sharing the space (as the page workers of several
// documents do); and the calculator and sampled functions that tint transforms evaluate per
// colour.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "engine/document/startup/pdf_core.h"
#include "engine/document/startup/test_home.h"
#include "engine/render/colour/color_space_cie.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/function.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/render/colour/test_started_engine.h"

namespace {

using Core::ColorSpace;

constexpr int32_t kPixels = 2048 * 2048;

// The engine started in a scratch home, with the profiles the build made.
class Engine : public Core::Testing::StartedEngine {
public:
    Engine() : StartedEngine(std::filesystem::path(VORLA_BINARY_DIR) / "Color") {}
};

std::vector<uint8_t> Image(int32_t components) {
    std::vector<uint8_t> pixels(static_cast<size_t>(kPixels) * components);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 37 + i / 4099);
    return pixels;
}

// The image in bands, one band per thread, all through the same space.
void Convert(benchmark::State& state, ColorSpace& space) {
    const auto threads = static_cast<int32_t>(state.range(0));
    const int32_t components = space.GetComponentCount();
    const std::vector<uint8_t> input = Image(components);
    std::vector<uint8_t> output(static_cast<size_t>(kPixels) * 3);
    space.ToRGBPixels(input.data(), 1, 1, output.data());  // The transform is built once.
    const int32_t band = (kPixels + threads - 1) / threads;
    for (auto _ : state) {
        std::vector<std::thread> workers;
        for (int32_t t = 0; t < threads; ++t) {
            const int32_t first = t * band;
            const int32_t count = std::min(band, kPixels - first);
            workers.emplace_back([&, first, count] {
                space.ToRGBPixels(input.data() + static_cast<size_t>(first) * components, count, 1,
                                  output.data() + static_cast<size_t>(first) * 3);
            });
        }
        for (auto& worker : workers)
            worker.join();
        benchmark::DoNotOptimize(output.data());
    }
    state.counters["Mpx/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kPixels / 1e6, benchmark::Counter::kIsRate);
}

void BM_CmykImageToRgb(benchmark::State& state) {
    Engine engine;
    Convert(state, *Core::ColorSpaceDeviceCmyk::GetShared());
    Core::ColorSpaceDeviceCmyk::GetShared()->DoUnload();
}
BENCHMARK(BM_CmykImageToRgb)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LabImageToRgb(benchmark::State& state) {
    Engine engine;
    Core::Testing::TestResourceContext context;
    auto object = Core::Testing::ObjectText::Parse(
        "[/Lab << /WhitePoint [0.9642 1 0.8249] /Range [-128 127 "
        "-128 127] >>]");
    auto lab = context.GetColorSpace(object.get());
    Convert(state, *lab);
}
BENCHMARK(BM_LabImageToRgb)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// A tint transform of the kind that DeviceN images evaluate for every new colour.
void BM_CalculatorTintTransform(benchmark::State& state) {
    Core::Testing::MemoryFile file;
    auto object = Core::Testing::ObjectText::Parse(
        "<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1] >> stream({ 2 copy add 1 "
        "gt { 0.5 mul exch 0.5 mul exch } if 0 0 4 2 roll })");
    auto function = Core::Function::Create(object.get(), file);
    float x = 0;
    for (auto _ : state) {
        x = x > 1 ? 0 : x + 0.001f;
        benchmark::DoNotOptimize(function->Evaluate({x, 1 - x}));
    }
}
BENCHMARK(BM_CalculatorTintTransform);

void BM_SampledFunctionTwoInputs(benchmark::State& state) {
    Core::Testing::MemoryFile file;
    std::string samples;
    for (int i = 0; i < 16 * 16 * 4; ++i)
        samples.push_back(static_cast<char>(i * 7));
    auto stream = std::make_unique<Core::PDFObjectStream>(samples);
    auto dictionary = Core::Testing::ObjectText::Parse(
        "<< /FunctionType 0 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1] /Size [16 16] "
        "/BitsPerSample 8 >>");
    for (const auto& [key, value] :
         static_cast<Core::PDFObjectDictionary&>(*dictionary).GetEntries())
        stream->SetObject(key, *value);
    auto function = Core::Function::Create(stream.get(), file);
    float x = 0;
    for (auto _ : state) {
        x = x > 1 ? 0 : x + 0.001f;
        benchmark::DoNotOptimize(function->Evaluate({x, 1 - x}));
    }
}
BENCHMARK(BM_SampledFunctionTwoInputs);

}  // namespace

BENCHMARK_MAIN();
